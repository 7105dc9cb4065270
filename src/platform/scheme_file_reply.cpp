#include "platform/scheme_file_reply.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

void ReplyWithFile(QWebEngineUrlRequestJob* job, const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A file with no known extension (a text file named "README") is shown as a browser shows it.
    static const QMimeDatabase mimes;
    job->reply(mimes.mimeTypeForFile(info).name().toLatin1(), file);
}
