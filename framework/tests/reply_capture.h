#pragma once

// The answer of one command call, for tests that wait for it.

#include "core/reply.h"

#include <QJsonValue>
#include <QTest>

#include <memory>

namespace testreply {

struct Answer {
    bool done = false;
    bool ok = false;
    QJsonValue value;

    // Spins the event loop until the answer came or the time ran out.
    bool wait(int ms = 10000) const {
        return QTest::qWaitFor([this] { return done; }, ms);
    }
};

// A reply that records into `answer`.
inline framework::Reply into(const std::shared_ptr<Answer>& answer) {
    return framework::Reply([answer](bool ok, const QJsonValue& value) {
        answer->done = true;
        answer->ok = ok;
        answer->value = value;
    });
}

} // namespace testreply
