/*
 * Builds the addresses of the page's own scheme, registers that scheme and answers its requests
 * from the page files. An unknown path fails as not found, a file that cannot be opened as a
 * failed request.
 */
#include "app_scheme.h"

#include "page_files.h"

#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

QUrl AppScheme::pageUrl(const QString &path)
{
    // The path brings its own leading slash, as the origin ends without one.
    return QUrl(pageOrigin() + path);
}

QString AppScheme::pageOrigin()
{
    return QStringLiteral("%1://app").arg(QLatin1String(name));
}

void AppScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so the page is a secure context; CORS-enabled so ES modules load from it.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const std::optional<PageFile> pageFile = findPageFile(job->requestUrl().path());
    if (!pageFile) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Owned by the job, because the reply reads the file after this function has returned.
    auto *file = new QFile(pageFile->resourcePath, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    job->reply(pageFile->mimeType, file);
}
