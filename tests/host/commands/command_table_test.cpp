#include "commands/command_table.h"
#include "page_type_map.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

QString typeName(ArgumentKind kind)
{
    switch (kind) {
    case ArgumentKind::SampleRate:
        return QStringLiteral("number");
    case ArgumentKind::TextList:
        return QStringLiteral("string[]");
    case ArgumentKind::PathLists:
        return QStringLiteral("string[][]");
    case ArgumentKind::RemoteAnswers:
        return QStringLiteral("HostRemoteAnswer[]");
    case ArgumentKind::RemoteSlotStates:
        return QStringLiteral("HostRemoteSlotState[]");
    case ArgumentKind::Text:
        break;
    }
    return QStringLiteral("string");
}

// Each command of the table as one line, "name(argument: type, ...)", sorted by name.
QStringList tableCommands()
{
    QStringList commands;
    for (const HostCommand &command : hostCommands()) {
        QStringList arguments;
        for (const CommandArgument &argument : command.arguments)
            arguments.append(argument.name + QStringLiteral(": ") + typeName(argument.kind));
        commands.append(QStringLiteral("%1(%2)").arg(command.name, arguments.join(QLatin1String(", "))));
    }
    commands.sort();
    return commands;
}

// Each command of the `HostCommands` map in the page's declarations, written the same way.
QStringList typeMapCommands()
{
    const QString map = pageTypeMapInterface(QStringLiteral("HostCommands"));
    static const QRegularExpression entry(QStringLiteral(R"(\n  (\w+): \{ args: (NoHostArguments|\{ ([^}]*) \}); answer: )"));
    QStringList commands;
    for (const QRegularExpressionMatch &command : entry.globalMatch(map)) {
        QStringList arguments = command.captured(3).split(QLatin1String("; "), Qt::SkipEmptyParts);
        commands.append(QStringLiteral("%1(%2)").arg(command.captured(1), arguments.join(QLatin1String(", "))));
    }
    commands.sort();
    return commands;
}

}  // namespace

class CommandTableTest : public QObject
{
    Q_OBJECT

private slots:
    // A command added, renamed or given other arguments on one side only would pass the page's
    // type check and fail only when the page calls it.
    void thePagesTypeMapNamesEveryCommandWithItsArguments()
    {
        QCOMPARE(typeMapCommands(), tableCommands());
    }
};

QTEST_GUILESS_MAIN(CommandTableTest)
#include "command_table_test.moc"
