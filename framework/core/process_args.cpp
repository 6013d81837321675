#include "process_args.h"

#include <QFile>

namespace framework {

ProcessArgs ProcessArgs::current() {
    ProcessArgs args;
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (file.open(QIODevice::ReadOnly))
        args.storage_ = file.readAll().split('\0');
    while (!args.storage_.isEmpty() && args.storage_.last().isEmpty())
        args.storage_.removeLast();
    if (args.storage_.isEmpty())
        args.storage_ << QByteArray("app");
    for (QByteArray& a : args.storage_)
        args.pointers_.push_back(a.data());
    args.pointers_.push_back(nullptr);
    args.argc_ = int(args.storage_.size());
    return args;
}

QStringList ProcessArgs::list() const {
    QStringList out;
    for (const QByteArray& a : storage_)
        out << QString::fromLocal8Bit(a);
    return out;
}

} // namespace framework
