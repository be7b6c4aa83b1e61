#pragma once

#include "command_result.h"

#include <QThreadPool>

// The threads that run the file commands and the decodes: the host's own, never the toolkit's
// shared pool, which painting also waits on. Each command holds its thread while it waits on its
// file or decodes it, so there are enough for a full board of 64 slots loading at once; a read
// stuck on one file holds only its own.
class FileTaskPool
{
public:
    static constexpr int threadCount = 64;

    FileTaskPool();

    RunTask runTask();

private:
    QThreadPool m_pool;
};
