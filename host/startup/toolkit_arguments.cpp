/*
 * Carries arguments from argv into Qt strings and back into an argv-style array whose pointers
 * hold as long as the object does.
 */
#include "toolkit_arguments.h"

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

ToolkitArguments::ToolkitArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        m_text.push_back(argument.toLocal8Bit());
    // Pointers are taken in a second pass, when m_text no longer grows.
    for (QByteArray &text : m_text)
        m_pointers.push_back(text.data());
    // An argv ends with a null pointer that count leaves out: two arguments give three pointers
    // and a count of 2.
    m_pointers.push_back(nullptr);
    count = int(m_text.size());
}
