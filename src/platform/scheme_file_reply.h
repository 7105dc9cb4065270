#pragma once

class QString;
class QWebEngineUrlRequestJob;

// Answers a request of one of the program's URL schemes with a local file: its bytes, and its
// type by its name (by its content where the name tells none). A missing file or a folder is
// not found; a file that cannot be read is refused.
void ReplyWithFile(QWebEngineUrlRequestJob* job, const QString& path);
