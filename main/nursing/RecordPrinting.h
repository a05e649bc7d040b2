#pragma once
// The record printing's data side: the stored record document the print form loads, what a print records in the
// record's row and in the main window's working context for each trace mode, and the mask pictures of continued
// printing.
//
// A print in trace modes "1" and "4" to "7" moves the record to the next trace number (the main window's number
// plus one), under which later changes are marked as revisions; every mode "1" to "7" records the printer and
// the time; any other mode records nothing and prints nothing.

#include <QString>
#include <optional>

namespace platform {
class Connection;
}

namespace velmora {

inline const QString kRevising = QStringLiteral("修订中");
inline const QString kNotRevising = QStringLiteral("未修订中");

struct PrintStateChange {
  bool raisesTraceNumber = false;  // MarkState and the working context's trace number become newTraceNumber
  int newTraceNumber = 0;
  bool setsLastPrinter = false;    // the working context's last printer becomes the operator
  QString revisionState;           // the working context's revision state afterwards; empty: unchanged
};

// The change of a print in `traceMode` (compared as exact text) from the main window's trace number: nothing for
// a mode outside "1" to "7"; ConversionError (NursingSupport.h) when the mode raises the number and the number
// is not a whole number.
std::optional<PrintStateChange> PrintStateFor(const QString& traceMode, const QString& traceNumber);

// The stored document (MedNote, the control's MIME text) of the record of an admission (in-patient number and
// admission time) and record type, keys trimmed; empty when there is no such row. Throws platform::DbError.
QString ReadRecordDocument(platform::Connection& connection, const QString& patId, const QString& inDate,
                           const QString& medType);

// Records a print in the record row of the admission and record type (keys trimmed) with one statement: the
// printer, the time ("yyyy-mm-dd hh:mm:ss") and, when the change raises it, the new trace number as decimal
// text. The same record type of another admission of the in-patient number is left alone. Returns the rows
// changed. Throws platform::DbError.
int WritePrintState(platform::Connection& connection, const QString& patId, const QString& inDate,
                    const QString& medType, const PrintStateChange& change, const QString& operatorName,
                    const QString& now);

// The mask pictures of continued printing, named objects in the loaded copy of the document. Extents in tenths
// of a millimetre; the masks reach past an A4 page (2500 wide, 3000 down) to cover it whole.
struct MaskPicture {
  const char* name;
  const char* picture;  // in the data folder
  bool above;           // above the band (0 to the upper position) or below it (lower position to 3000)
};
inline constexpr MaskPicture kUpperColourMask{"lurm", "CaiSe.bmp", true};
inline constexpr MaskPicture kLowerColourMask{"xlurm", "CaiSe.bmp", false};
inline constexpr MaskPicture kUpperWhiteMask{"Vosk", "kb.bmp", true};
inline constexpr MaskPicture kLowerWhiteMask{"xVosk", "kb.bmp", false};
inline constexpr int kMaskRight = 2500;
inline constexpr int kMaskBottom = 3000;
inline constexpr int kBandDefaultHeight = 600;  // the lower position follows the upper one 60 mm down

// The picture file of a mask (the data folder's file).
QString MaskPicturePath(const MaskPicture& mask);

}  // namespace velmora
