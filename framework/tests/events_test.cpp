#include "core/event_hub.h"
#include "core/event_service.h"

#include <gtest/gtest.h>

using framework::EventHub;
using framework::EventService;

TEST(EventHub, RoutesByWindowAndForgetsAReloadedPage) {
    EventHub hub;
    hub.listen("main", "toast:theme-changed");
    hub.listen("toast", "toast:show");
    EXPECT_TRUE(hub.listens("toast", "toast:show"));
    EXPECT_FALSE(hub.listens("main", "toast:show"));
    EXPECT_FALSE(hub.listens("toast", "toast:theme-changed"));

    hub.unlisten("main", "toast:theme-changed");
    EXPECT_FALSE(hub.listens("main", "toast:theme-changed"));

    hub.dropWindow("toast");
    EXPECT_FALSE(hub.listens("toast", "toast:show"));
}

TEST(EventHub, AWaiterRunsOnceWhenItsWindowListensToItsEvent) {
    EventHub hub;
    QStringList ran;
    hub.whenListening("toast", "toast:show", [&] { ran << "first"; });
    const quint64 stopped = hub.whenListening("toast", "toast:show", [&] { ran << "stopped"; });
    hub.whenListening("toast", "toast:show", [&] { ran << "second"; });
    hub.whenListening("main", "toast:show", [&] { ran << "main"; });
    hub.stopWaiting(stopped);

    hub.listen("toast", "toast:style-changed");
    hub.listen("main", "toast:theme-changed");
    EXPECT_TRUE(ran.isEmpty());

    hub.dropWindow("toast"); // a page that reloads before it listens keeps its waiters
    hub.listen("toast", "toast:show");
    EXPECT_EQ(ran, QStringList({"first", "second"}));
    hub.dropWindow("toast");
    hub.listen("toast", "toast:show");
    EXPECT_EQ(ran, QStringList({"first", "second"}));
}

TEST(EventHub, AWaiterThatWaitsAgainRunsOnTheNextListen) {
    EventHub hub;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        if (runs == 1)
            hub.whenListening("toast", "toast:show", again);
    };
    hub.whenListening("toast", "toast:show", again);
    hub.listen("toast", "toast:show");
    EXPECT_EQ(runs, 1);
    hub.listen("toast", "toast:show");
    EXPECT_EQ(runs, 2);
}

TEST(EventHub, AMissedEventStaysMissedUntilThePageListensOrAFreshPageStarts) {
    EventHub hub;
    hub.noteMissed("toast", "toast:show");
    EXPECT_TRUE(hub.missed("toast", "toast:show"));
    EXPECT_FALSE(hub.missed("toast", "toast:hide"));
    EXPECT_FALSE(hub.missed("main", "toast:show"));

    hub.listen("toast", "toast:hide");
    hub.listen("main", "toast:show");
    EXPECT_TRUE(hub.missed("toast", "toast:show"));
    hub.listen("toast", "toast:show");
    EXPECT_FALSE(hub.missed("toast", "toast:show"));

    hub.noteMissed("toast", "toast:show");
    hub.dropWindow("main");
    EXPECT_TRUE(hub.missed("toast", "toast:show"));
    hub.dropWindow("toast");
    EXPECT_FALSE(hub.missed("toast", "toast:show"));
}

TEST(EventHub, EventsOnlyTheHostSends) {
    EventHub hub;
    hub.addHostOnly({"window:*", "websocket:*"});
    hub.addHostOnly({"toast:show", "main:select-message", "tray:*"});
    struct Row {
        const char* event;
        bool hostOnly;
    };
    for (const Row& r :
         {Row{"toast:show", true}, Row{"main:select-message", true}, Row{"tray:open", true},
          Row{"tray:snooze:15m", true}, Row{"window:focus-changed", true}, Row{"websocket:7", true},
          Row{"toast:style-changed", false}, Row{"toast:showing", false}, Row{"main:other", false},
          Row{"tray", false}, Row{"windows:x", false}})
        EXPECT_EQ(hub.hostOnly(r.event), r.hostOnly) << r.event;
    EXPECT_FALSE(EventHub().hostOnly("toast:show")); // the framework names no program event
}

TEST(EventService, EventNames) {
    for (const char* ok : {"toast:show", "tray:snooze:15m", "a/b_c-d"})
        EXPECT_TRUE(EventService::isValidName(ok)) << ok;
    for (const char* bad : {"", "has space", "semi;colon", "dot.name"})
        EXPECT_FALSE(EventService::isValidName(bad)) << bad;
}
