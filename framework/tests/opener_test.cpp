#include "reply_capture.h"
#include "temp_downloads.h"

#include "core/builder.h"
#include "services/opener/opener_service.h"
#include "services/opener/url_scope.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace framework;

namespace {

const QStringList kManifestScope = {"mailto:*", "tel:*", "http://*", "https://*"};

// An application with only the opener, granted to "main" as the manifest grants it (and to
// "toast" as a test says), whose system handler records what it was given. The Downloads folder
// lives in a temporary home.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(downloads_.ready); }

    std::unique_ptr<Application> makeApp(QList<PermissionGrant> grants,
                                         QList<PermissionGrant> toastGrants = {}) {
        auto opener = std::make_unique<OpenerService>([this](const QUrl& url) {
            opened_ << url;
            return true;
        });
        AppContext context;
        WindowConfig main;
        main.label = "main";
        WindowConfig toast;
        toast.label = "toast";
        context.config.windows = {main, toast};
        context.capabilities = {Capability{"default", {"main"}, std::move(grants)}};
        if (!toastGrants.isEmpty())
            context.capabilities.append(Capability{"toast", {"toast"}, std::move(toastGrants)});
        QString error;
        auto app = Builder().plugin(std::move(opener)).build(std::move(context), &error);
        EXPECT_TRUE(app) << error.toStdString();
        return app;
    }

    std::unique_ptr<Application> manifestApp() {
        return makeApp({{"opener:default", kManifestScope}, {"opener:allow-open-path", {}}});
    }

    std::shared_ptr<testreply::Answer> call(Application& app, const QString& command,
                                            const QJsonObject& args) {
        auto answer = std::make_shared<testreply::Answer>();
        app.dispatch(Invocation{"main", command, args, {}, 1}, testreply::into(answer));
        return answer;
    }

    testdirs::TempDownloads downloads_;
    QList<QUrl> opened_;
};

struct UrlCase {
    const char* url;
    bool allowed;
};

class OpenUrlScope : public OpenerTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrlScope, OpensOnlyTheSchemesOfTheScope) {
    const auto app = manifestApp();
    const auto answer = call(*app, "opener|open_url", {{"url", GetParam().url}});
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->ok, GetParam().allowed) << answer->value.toString().toStdString();
    EXPECT_EQ(opened_.size(), GetParam().allowed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, OpenUrlScope,
    ::testing::Values(
        UrlCase{"https://example.com/a?b=c#d", true}, UrlCase{"http://127.0.0.1:8080/", true},
        UrlCase{"HTTPS://Example.COM/Path", true}, UrlCase{"mailto:someone@example.com", true},
        UrlCase{"tel:+15551234", true},
        UrlCase{"mailto:a@example.com?subject=attach&body=attachment", true},
        UrlCase{"mailto:a@example.com?attach=/home/me/.ssh/id_ed25519", false},
        UrlCase{"mailto:a@example.com?subject=Hi&Attachment=file:///etc/passwd", false},
        UrlCase{"mailto:?to=a@example.com&ATT%41CH=%2Fetc%2Fshadow", false},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"javascript:alert(1)//https://example.com", false},
        UrlCase{"ftp://example.com/file", false}, UrlCase{"data:text/html,<b>x</b>", false},
        UrlCase{"http:example.com", false}, UrlCase{"relative/page.html", false},
        UrlCase{"//example.com/x", false}, UrlCase{"", false}));

// The system's handler would pass a user name and password on and show them.
TEST_F(OpenerTest, RefusesUrlsThatCarryCredentials) {
    const auto app = manifestApp();
    for (const char* url : {"http://user:secret@example.com/", "https://user@example.com/x"}) {
        const auto answer = call(*app, "opener|open_url", {{"url", url}});
        EXPECT_FALSE(answer->ok) << url;
        EXPECT_EQ(answer->value.toString(),
                  "the opener does not open URLs that carry a user name or password");
        app->openExternal("main", QUrl(url));
    }
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(OpenerTest, OpensTheNormalisedUrl) {
    const auto app = manifestApp();
    ASSERT_TRUE(call(*app, "opener|open_url", {{"url", "HTTPS://Example.COM/a%20b"}})->ok);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].toString(QUrl::FullyEncoded), "https://example.com/a%20b");
}

TEST_F(OpenerTest, ANarrowerScopeOfTheCapabilityIsMatchedWhole) {
    const auto app = makeApp({{"opener:default", {"https://example.com/*"}}});
    EXPECT_TRUE(call(*app, "opener|open_url", {{"url", "https://example.com/x"}})->ok);
    EXPECT_FALSE(call(*app, "opener|open_url", {{"url", "https://example.com.evil.test/"}})->ok);
    EXPECT_FALSE(
        call(*app, "opener|open_url", {{"url", "https://evil.test/https://example.com/"}})->ok);
    EXPECT_FALSE(call(*app, "opener|open_url", {{"url", "mailto:a@example.com"}})->ok);
    EXPECT_EQ(opened_.size(), 1);
}

TEST_F(OpenerTest, AFailingSystemHandlerFailsTheCall) {
    AppContext context;
    context.capabilities = {Capability{"default", {"main"}, {{"opener:default", kManifestScope}}}};
    QString error;
    const auto app = Builder()
                         .plugin(std::make_unique<OpenerService>([](const QUrl&) { return false; }))
                         .build(std::move(context), &error);
    ASSERT_TRUE(app) << error.toStdString();
    const auto answer = call(*app, "opener|open_url", {{"url", "https://example.com/"}});
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->value.toString(), "no application could open the URL");
}

TEST_F(OpenerTest, OpensTheDownloadsFolderAndNothingElse) {
    const QString inside = QDir(downloads_.folder).filePath("backup.json");
    QFile file(inside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString sub = QDir(downloads_.folder).filePath("sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString elsewhere = downloads_.home.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString escape = QDir(downloads_.folder).filePath("escape");
    ASSERT_TRUE(QFile::link(elsewhere, escape));

    const auto app = manifestApp();
    struct PathCase {
        QString path;
        bool allowed;
    };
    const QList<PathCase> cases = {
        {downloads_.folder, true},
        {downloads_.folder + "/", true},
        {inside, false},
        {sub, false},
        {downloads_.home.path(), false},
        {downloads_.folder + "/..", false},
        {sub + "/../../elsewhere", false},
        {escape, false},
        {"Downloads", false},
        {QDir(downloads_.folder).filePath("missing"), false},
        {"", false},
    };
    for (const PathCase& c : cases) {
        opened_.clear();
        const auto answer = call(*app, "opener|open_path", {{"path", c.path}});
        EXPECT_EQ(answer->ok, c.allowed) << c.path.toStdString();
        EXPECT_EQ(opened_.size(), c.allowed ? 1 : 0) << c.path.toStdString();
    }
}

TEST_F(OpenerTest, OpeningAPathNeedsItsOwnPermission) {
    const auto app = makeApp({{"opener:default", kManifestScope}});
    EXPECT_FALSE(call(*app, "opener|open_path", {{"path", downloads_.folder}})->ok);
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(OpenerTest, RevealRefusesAMissingItem) {
    const auto app = manifestApp();
    const auto answer = call(*app, "opener|reveal_item_in_dir",
                             {{"path", QDir(downloads_.folder).filePath("missing.json")}});
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(OpenerTest, RevealWithoutAFileManagerOpensTheItemsFolder) {
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus may route the call to a real file manager";
    const QString item = QDir(downloads_.folder).filePath("backup.json");
    QFile file(item);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto app = manifestApp();
    ASSERT_TRUE(call(*app, "opener|reveal_item_in_dir", {{"path", item}})->ok);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(downloads_.folder));
}

TEST_F(OpenerTest, NewWindowRequestsGoToTheSystemOnlyInsideTheScope) {
    const auto app = manifestApp();
    for (const char* url :
         {"https://example.com/", "mailto:a@example.com", "file:///etc/passwd",
          "ombrix://localhost/index.html", "javascript:alert(1)", "mailto:a@example.com?attach=x"})
        app->openExternal("main", QUrl(url));
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl("https://example.com/"), QUrl("mailto:a@example.com")}));
}

// Each window's requests are judged by that window's own grant, never by another window's.
TEST_F(OpenerTest, NewWindowRequestsAreJudgedByTheGrantOfTheWindowThatAsked) {
    struct Row {
        const char* name;
        QList<PermissionGrant> main;
        QList<PermissionGrant> toast;
        QList<QUrl> openedFromMain;
        QList<QUrl> openedFromToast;
    };
    const QUrl web("https://example.com/");
    const QUrl mail("mailto:a@example.com");
    const Row rows[] = {
        {"only main may open", {{"opener:default", kManifestScope}}, {}, {web, mail}, {}},
        {"the toast may open mail only",
         {{"opener:default", kManifestScope}},
         {{"opener:default", {"mailto:*"}}},
         {web, mail},
         {mail}},
        {"no window may open URLs", {{"opener:allow-open-path", {}}}, {}, {}, {}},
    };
    for (const Row& row : rows) {
        const auto app = makeApp(row.main, row.toast);
        opened_.clear();
        app->openExternal("main", web);
        app->openExternal("main", mail);
        EXPECT_EQ(opened_, row.openedFromMain) << row.name;
        opened_.clear();
        app->openExternal("toast", web);
        app->openExternal("toast", mail);
        EXPECT_EQ(opened_, row.openedFromToast) << row.name;
    }
}

} // namespace
