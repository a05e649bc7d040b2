/*
 * Prepares the process for a reader harness once, however often it is called: the first call sets
 * up the test environment, the application object and the automatic answers, and later calls find
 * them standing.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QApplication>
#include <cstdlib>

#include "platform/win/MessageBox.h"
#include "tests/support/TestEnvironment.h"

namespace velmora::fuzz {
namespace {

class DefaultAnswers : public platform::MessageResponder {
 public:
  int AnswerMessage(const platform::MessageRecord& message) override { return platform::DefaultAnswer(message.style); }
  int AnswerPrompt(const platform::MessageRecord&, QString*) override { return platform::IDCANCEL; }
};

}  // namespace

void PrepareReaderEnvironment() {
  static const bool ready = [] {
    velmora::test::PrepareTestEnvironment();
    std::atexit(velmora::test::CleanupTestEnvironment);
    // QApplication keeps a reference to argc, so it and argv must outlive this lambda.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    static DefaultAnswers answers;
    platform::SetMessageResponder(&answers);
    return true;
  }();
  (void)ready;
}

}  // namespace velmora::fuzz
