#include "core/capability.h"

#include <gtest/gtest.h>

using namespace framework;

namespace {

const QList<Permission> kManifests = {
    {"demo:default", {"demo|read", "demo|list"}},
    {"demo:allow-write", {"demo|write"}},
    {"other:default", {"other|ping"}},
};

TEST(PermissionSet, GrantsOnlyWhatTheCapabilitiesList) {
    const QList<Capability> caps = {
        {"pages", {"main", "toast"}, {{"demo:default", {}}, {"other:default", {"https://*"}}}},
        {"main-only", {"main"}, {{"demo:allow-write", {}}}},
    };
    QString error;
    const auto set = PermissionSet::resolve(caps, kManifests, &error);
    ASSERT_TRUE(set) << error.toStdString();

    struct Row {
        const char* window;
        const char* command;
        bool allowed;
    };
    for (const Row& r : {Row{"main", "demo|read", true}, Row{"toast", "demo|list", true},
                         Row{"main", "demo|write", true}, Row{"toast", "demo|write", false},
                         Row{"main", "demo|delete", false}, Row{"other-window", "demo|read", false},
                         Row{"main", "other|ping", true}})
        EXPECT_EQ(set->allows(r.window, r.command), r.allowed) << r.window << " " << r.command;

    EXPECT_EQ(set->scope("toast", "other|ping"), QStringList{"https://*"});
    EXPECT_TRUE(set->scope("main", "demo|read").isEmpty());
    EXPECT_EQ(set->commands("toast"), (QStringList{"demo|list", "demo|read", "other|ping"}));
}

TEST(PermissionSet, UnknownPermissionFailsWithItsName) {
    QString error;
    const auto set = PermissionSet::resolve({{"pages", {"main"}, {{"demo:allow-everything", {}}}}},
                                            kManifests, &error);
    EXPECT_FALSE(set);
    EXPECT_TRUE(error.contains("demo:allow-everything")) << error.toStdString();
}

} // namespace
