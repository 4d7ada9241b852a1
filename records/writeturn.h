#pragma once

#include <QSqlDatabase>

#include <functional>

class QObject;

// Whose turn it is to write the open project. Writers on worker threads hold the file's
// write lock for a whole step and, inside it, wait for the models' thread (the GUI thread)
// to apply their model patches. Were the models' thread to wait inside SQLite for that
// same lock, each would wait for the other until the busy limit failed the write. So a
// write begun on the models' thread first waits for its turn outside SQLite, applying the
// patches (and other queued work, but no user input) meanwhile, until no other thread
// holds or is about to take the write lock; a writer on another thread waits, for at most
// the busy limit, while the models' thread holds its turn.
//
// A turn is taken for the outermost write of a thread only (a connection already inside
// a transaction has its lock or shares its thread's turn), and only for connections the
// gate names: the open project's, not the files that exports and copies write.
//
// While the models' thread applies a patch for a writer that waits on it, it cannot wait
// for that writer's turn: a write asked for there goes ahead at once (and meets SQLite's
// lock as before); writes that can be made later should ask isFree() and defer.
class WriteTurn
{
public:
    // Takes the calling thread's turn for a write on db, waiting as described above.
    explicit WriteTurn(const QSqlDatabase &db);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    // Gives the turn back early; the destructor then does nothing.
    void release();

    // Whether a write on db could begin on the calling thread now without waiting.
    static bool isFree(const QSqlDatabase &db);
    // Calls f on the models' thread once no other thread holds a turn (at once, queued, when
    // none does now). context ends the call when it is destroyed first.
    static void callWhenFree(QObject *context, std::function<void()> f);

    // Which connections need a turn: a write on db with no transaction of its own open.
    // Installed by whoever hands out the project's connections; none means no connection.
    static void setGate(std::function<bool(const QSqlDatabase &)> needsTurn);
    // How long a worker waits for the models' thread's turn before it tries the lock anyway.
    static void setWorkerWaitLimit(int milliseconds);
    // Whether the calling thread holds a turn (its outermost write is under way).
    static bool isHeldByCallingThread();

    // Marks, on the models' thread, the application of a patch that a writer on another
    // thread waits for.
    class ServingWriter
    {
    public:
        ServingWriter();
        ~ServingWriter();
        ServingWriter(const ServingWriter &) = delete;
        ServingWriter &operator=(const ServingWriter &) = delete;
    };

private:
    enum class Holder { None, ModelsThread, Worker };
    Holder m_holder = Holder::None;
};
