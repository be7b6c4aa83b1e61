/*
 * Checks the bounded queue that hands sample chunks from a writer thread to a reader: order,
 * blocking when full, and the two ways to end, finish and abandon. Semaphores with time limits
 * tell the tests how far the other thread has come.
 */
#include "decoding/sample_queue.h"

#include <QSemaphore>
#include <QtTest>

#include <thread>

namespace {

// A chunk told apart by its rate.
SampleChunk chunk(int mark)
{
    return {mark, std::vector<float>(4, float(mark))};
}

}  // namespace

class SampleQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void passesEveryChunkInOrderThenEnds()
    {
        // Room for all three chunks, so one thread can push them without blocking.
        SampleQueue queue(3);
        for (int mark = 1; mark <= 3; ++mark)
            queue.push(chunk(mark));
        // Finishing lets the chunks already queued be taken; the reader gets an empty result after
        // the last one.
        queue.finish();

        for (int mark = 1; mark <= 3; ++mark) {
            const std::optional<SampleChunk> taken = queue.pop();
            QVERIFY(taken);
            QCOMPARE(taken->sampleRate, mark);
        }
        QVERIFY(!queue.pop());
    }

    void holdsTheWriterWhileFull()
    {
        SampleQueue queue(2);
        QSemaphore pushed;
        std::thread writer([&] {
            for (int mark = 1; mark <= 3; ++mark) {
                queue.push(chunk(mark));
                pushed.release();
            }
        });

        QVERIFY(pushed.tryAcquire(2, 10000));
        // The third push has not returned after 200 ms, so the writer is being held. The pop below
        // makes the room it waits for.
        QVERIFY(!pushed.tryAcquire(1, 200));
        QCOMPARE(queue.pop()->sampleRate, 1);
        QVERIFY(pushed.tryAcquire(1, 10000));
        writer.join();
    }

    void abandoningEndsAWaitingReader()
    {
        SampleQueue queue(2);
        QSemaphore waiting;
        // Starts out filled, so finding it empty later proves that pop returned nothing.
        std::optional<SampleChunk> taken = chunk(0);
        std::thread reader([&] {
            // Released just before pop, so abandon may come shortly before the wait or during it;
            // the reader must end in both cases.
            waiting.release();
            taken = queue.pop();
        });
        QVERIFY(waiting.tryAcquire(1, 10000));

        queue.abandon();
        reader.join();

        QVERIFY(!taken);
    }

    void abandoningDropsTheWaitingChunksAndFreesTheWriter()
    {
        SampleQueue queue(1);
        queue.push(chunk(1));

        queue.abandon();
        // The queue was full, so this push would block for good if abandon did not release
        // writers. Its chunk is dropped as well.
        queue.push(chunk(2));

        QVERIFY(!queue.pop());
    }
};

QTEST_GUILESS_MAIN(SampleQueueTest)
#include "sample_queue_test.moc"
