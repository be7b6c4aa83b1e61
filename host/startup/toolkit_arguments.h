#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

QStringList argumentsOf(int argc, char *argv[]);

// The toolkit keeps argc and argv for the application's lifetime, so their text lives here.
class ToolkitArguments
{
public:
    explicit ToolkitArguments(const QStringList &arguments);

    int count = 0;
    char **values() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_text;
    std::vector<char *> m_pointers;
};
