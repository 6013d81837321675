#include "disk_writer.h"

#include "json_file.h"

namespace framework {

DiskWriter::DiskWriter(QObject* parent, WriteFn write)
    : QObject(parent)
    , write_(write ? std::move(write) : WriteFn(&writeFileAtomically))
    , thread_(QThread::create([this] { run(); })) {
    thread_->setObjectName(QStringLiteral("disk-writer"));
    thread_->start();
}

DiskWriter::~DiskWriter() {
    {
        const QMutexLocker lock(&mutex_);
        stopping_ = true;
        changed_.wakeAll();
    }
    thread_->wait();
}

void DiskWriter::write(const QString& path, QByteArray content, Done done) {
    const QMutexLocker lock(&mutex_);
    auto found = pending_.find(path);
    if (found == pending_.end()) {
        found = pending_.insert(path, Pending{});
        order_ << path;
    }
    found->content = std::move(content);
    if (done)
        found->done.push_back(std::move(done));
    changed_.wakeAll();
}

void DiskWriter::flush() {
    QMutexLocker lock(&mutex_);
    while (!order_.isEmpty() || writing_ > 0)
        changed_.wait(&mutex_);
}

void DiskWriter::run() {
    for (;;) {
        QMutexLocker lock(&mutex_);
        while (order_.isEmpty() && !stopping_)
            changed_.wait(&mutex_);
        if (order_.isEmpty())
            return; // stopping, and nothing is left to write
        const QString path = order_.takeFirst();
        Pending job = pending_.take(path);
        ++writing_;
        lock.unlock();

        const QString error = write_(path, job.content);

        lock.relock();
        --writing_;
        changed_.wakeAll();
        lock.unlock();
        if (!job.done.empty())
            QMetaObject::invokeMethod(
                this,
                [done = std::move(job.done), error] {
                    for (const Done& d : done)
                        d(error);
                },
                Qt::QueuedConnection);
    }
}

} // namespace framework
