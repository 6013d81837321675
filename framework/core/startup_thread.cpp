#include "startup_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace framework {

namespace {
struct Job {
    const char* name;
    const std::function<void()>* body;
    bool failed = false;
};

void* runJob(void* raw) {
    auto* job = static_cast<Job*>(raw);
    pthread_setname_np(pthread_self(), job->name);
    try {
        (*job->body)();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "thread '%s' failed: %s\n", job->name, e.what());
        job->failed = true;
    } catch (...) {
        job->failed = true;
    }
    return nullptr;
}
} // namespace

QString runOnStartupThread(const char* name, std::size_t stackSize,
                           const std::function<void()>& job, bool* failed) {
    Job state{name, &job};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackSize);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, runJob, &state);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return QString::fromLocal8Bit(std::strerror(rc));
    pthread_join(thread, nullptr);
    *failed = state.failed;
    return {};
}

void fatal(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::exit(101);
}

} // namespace framework
