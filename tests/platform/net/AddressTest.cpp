#include <gtest/gtest.h>

#include "platform/net/Address.h"

namespace {

using platform::AddressScheme;
using platform::AddressWithoutCredentials;

TEST(AddressTest, PrefixIgnoresLetterCase) {
  EXPECT_TRUE(platform::HasPrefixNoCase("http://a/", "HTTP://"));
  EXPECT_TRUE(platform::HasPrefixNoCase("WwW.example.org", "www."));
  EXPECT_FALSE(platform::HasPrefixNoCase("ftp:", "FTP://"));
  EXPECT_FALSE(platform::HasPrefixNoCase("xhttp://", "http://"));
}

TEST(AddressTest, SchemeIsLowerCasedAndChecked) {
  const struct {
    const char* address;
    const char* scheme;
    bool http;
  } cases[] = {
      {"HTTP://host/a", "http", true},   {"https://host", "https", true}, {"Ftp://host/x", "ftp", false},
      {"file:///etc/passwd", "file", false}, {"www.host.cn/a", "", false}, {"://host", "", false},
      {"1http://host", "", false},       {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(AddressScheme(c.address), c.scheme);
    EXPECT_EQ(platform::IsHttpAddress(c.address), c.http);
  }
}

TEST(AddressTest, NormalizingEncodesSpacesAndNonAsciiAndRefusesControls) {
  const struct {
    const char* address;
    bool accepted;
    const char* normalized;
  } cases[] = {
      {"HTTP://Host/Page.aspx?a=1", true, "http://Host/Page.aspx?a=1"},
      {"http://h/a b/病历.plq", true, "http://h/a%20b/%E7%97%85%E5%8E%86.plq"},
      {"http://h/x?FileName=/tmp/my file.plq", true, "http://h/x?FileName=/tmp/my%20file.plq"},
      {"http://h/a\r\nX-Injected: 1", false, ""},
      {"http://h/a\tb", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::string normalized;
    std::string problem;
    EXPECT_EQ(platform::NormalizeAddress(c.address, &normalized, &problem), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(normalized, c.normalized);
    } else {
      EXPECT_FALSE(problem.empty());
    }
  }
}

TEST(AddressTest, CredentialsAreRemovedForDisplay) {
  EXPECT_EQ(AddressWithoutCredentials("http://ward:secret@host:8080/a?b=@c"), "http://host:8080/a?b=@c");
  EXPECT_EQ(AddressWithoutCredentials("ftp://user@host/"), "ftp://host/");
  EXPECT_EQ(AddressWithoutCredentials("http://host/a@b"), "http://host/a@b");
  EXPECT_EQ(AddressWithoutCredentials("no address"), "no address");
}

TEST(AddressTest, FileNameIsThePartAfterTheLastSlash) {
  EXPECT_EQ(platform::FileNameOfAddress("http://h/dir/a.plq"), "a.plq");
  EXPECT_EQ(platform::FileNameOfAddress("http://h/dir/"), "");
  EXPECT_EQ(platform::FileNameOfAddress("FTP:a.plq"), "FTP:a.plq");
}

TEST(AddressTest, FtpServerForms) {
  const struct {
    const char* server;
    bool accepted;
    const char* address;
  } cases[] = {
      {"192.168.1.20", true, "ftp://192.168.1.20/"},
      {"files.ward.local:2121", true, "ftp://files.ward.local:2121/"},
      {"FTP://host:21/", true, "ftp://host:21/"},
      {"[::1]:21", true, "ftp://[::1]:21/"},
      {"", false, ""},
      {"host/dir", false, ""},
      {"user:pw@host", false, ""},
      {"host name", false, ""},
      {"host\r\nDELE x", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    std::string address;
    EXPECT_EQ(platform::FtpServerAddress(c.server, &address, nullptr), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(address, c.address);
    }
  }
}

TEST(AddressTest, FtpPathsAreEncodedAndLineBreaksRefused) {
  std::string encoded;
  ASSERT_TRUE(platform::EncodeFtpPath("/records/a b#1.plq", &encoded));
  EXPECT_EQ(encoded, "/records/a%20b%231.plq");
  ASSERT_TRUE(platform::EncodeFtpPath("病历.plq", &encoded));
  EXPECT_EQ(encoded, "%E7%97%85%E5%8E%86.plq");
  EXPECT_FALSE(platform::EncodeFtpPath("a.plq\r\nDELE b", &encoded));
  EXPECT_FALSE(platform::EncodeFtpPath(std::string("a\0b", 3), &encoded));
}

}  // namespace
