#pragma once
// How a project file was read when the project was opened. A save must not replace a file
// that was not read whole without the user's word: what the reader left out would be gone.
#include "platform/file_stamp.h"

#include <QString>

namespace helpfiles {

enum class ReadState { Whole, WithLosses, NotRead };
struct FileRead {
    ReadState state = ReadState::Whole;
    QString kind; // as the user knows it ("Table of Contents", "Index")
    // What was left out ("3 entries in lines 40–52 could not be read"), or why the file was not
    // read; empty for a file read whole.
    QString loss;
    FileStamp stamp; // the file as it was read, or as the project last wrote it
    // The encoding its text was read in ("UTF-8", a code page, the encoding an XML file
    // declares), in which its lines a save does not change are written back; empty when unknown.
    QString encoding;
    bool whole() const { return state == ReadState::Whole; }
};

} // namespace helpfiles
