#include "page_files.h"

#include <QFileInfo>
#include <QHash>

namespace {

const QString pageRoot = QStringLiteral(":/page");

QByteArray mimeTypeForSuffix(const QString &suffix)
{
    static const QHash<QString, QByteArray> types = {
        {"html", "text/html"},  {"css", "text/css"},   {"js", "text/javascript"}, {"png", "image/png"},
        {"ttf", "font/ttf"},    {"woff", "font/woff"}, {"woff2", "font/woff2"},   {"svg", "image/svg+xml"},
        {"json", "application/json"},
    };
    return types.value(suffix.toLower(), "application/octet-stream");
}

}  // namespace

std::optional<PageFile> findPageFile(const QString &urlPath)
{
    // A path that climbs out of the page root, or names a folder, is not a page file.
    if (!urlPath.startsWith('/') || urlPath.contains(QLatin1String("..")))
        return std::nullopt;
    const QString resourcePath = pageRoot + urlPath;
    const QFileInfo file(resourcePath);
    if (!file.exists() || file.isDir())
        return std::nullopt;
    return PageFile{resourcePath, mimeTypeForSuffix(file.suffix())};
}
