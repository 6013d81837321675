#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

namespace framework {

// The process's own command line, kept alive for QApplication, which wants argc and argv.
class ProcessArgs {
public:
    static ProcessArgs current();

    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }
    QStringList list() const;

private:
    QList<QByteArray> storage_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

} // namespace framework
