/*
 * Registers the page's own URL scheme and answers the requests made under it. A request's path is
 * tried on the handoff first, whose bytes leave it when taken, and only then looked up among the
 * page files; a path known to neither fails as not found.
 */
#include "app_scheme.h"

#include "byte_handoff.h"
#include "page_files.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

QUrl AppScheme::pageUrl(const QString &path)
{
    return QUrl(QStringLiteral("%1://app%2").arg(QLatin1String(name), path));
}

void AppScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so the page is a secure context; CORS-enabled so ES modules load from it.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

AppSchemeHandler::AppSchemeHandler(ByteHandoff &handoff, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_handoff(handoff)
{
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QString path = job->requestUrl().path();
    if (std::optional<QByteArray> bytes = m_handoff.take(path)) {
        // The job is the buffer's parent, so the buffer outlives this function, as the reply reads
        // from it later, and goes when the job does.
        auto *buffer = new QBuffer(job);
        buffer->setData(std::move(*bytes));
        buffer->open(QIODevice::ReadOnly);
        job->reply("application/octet-stream", buffer);
        return;
    }
    const std::optional<PageFile> pageFile = findPageFile(path);
    if (!pageFile) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *file = new QFile(pageFile->resourcePath, job);
    // A listed page file that cannot be opened fails differently from an unknown path.
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    job->reply(pageFile->mimeType, file);
}
