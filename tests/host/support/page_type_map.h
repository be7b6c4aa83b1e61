#pragma once

#include <QFile>
#include <QString>

// The body of one interface of the page's type map (page_bridge.d.ts, whose path the test program
// is built with as PAGE_BRIDGE_TYPES), read as the type checker reads it; empty when the file
// cannot be read, so any comparison with it fails.
inline QString pageTypeMapInterface(const QString &interfaceName)
{
    QFile file(QStringLiteral(PAGE_BRIDGE_TYPES));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString declarations = QString::fromUtf8(file.readAll());
    const qsizetype start = declarations.indexOf(QStringLiteral("interface %1 {").arg(interfaceName));
    if (start < 0)
        return {};
    return declarations.mid(start, declarations.indexOf(QLatin1String("\n}"), start) - start);
}
