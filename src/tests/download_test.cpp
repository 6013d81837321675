#include "qt_printers.h"
#include "test_app.h"

#include "services/download/download_service.h"
#include "tests/temp_downloads.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace {

using framework::Application;
using framework::WebWindow;

// The download service in a running application with the manifest's two windows, of which only
// "main" is granted saving; the Downloads folder lives in the test's own home.
class Downloads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.ready); }

    // Runs `body` once both pages have loaded.
    void run(const std::function<void(Application&)>& body) {
        framework::AppContext context;
        context.config.productName = QString::fromLatin1(manifest::kProductName);
        context.config.scheme = QString::fromLatin1(manifest::kScheme);
        context.config.windows = manifest::windows();
        context.assets = testapp::pageAssets();
        context.capabilities = {
            framework::Capability{"main-only", {"main"}, {{"download:default", {}}}}};
        framework::Builder builder;
        builder.plugin(std::make_unique<framework::DownloadService>());
        builder.setup([&body](Application& app) {
            auto loading = std::make_shared<int>(0);
            for (WebWindow* w : app.windows()) {
                ++*loading;
                QObject::connect(
                    w, &QWebEngineView::loadFinished, w, [loading] { --*loading; },
                    Qt::SingleShotConnection);
            }
            if (!QTest::qWaitFor([loading] { return *loading == 0; }, 20000))
                return QStringLiteral("the pages did not load");
            body(app);
            app.exit(testapp::kEndedByTest);
            return QString();
        });
        QString error;
        const auto app = builder.build(std::move(context), &error);
        ASSERT_TRUE(app) << error.toStdString();
        EXPECT_EQ(app->run(), testapp::kEndedByTest);
    }

    // Runs `script` in the window's page and waits for its value.
    static QVariant evaluate(WebWindow* window, const QString& script) {
        QVariant result;
        bool done = false;
        window->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000)) << script.toStdString();
        return result;
    }

    // A blob: URL of the page's own, holding `text`.
    static QString blobOf(WebWindow* window, const QString& text) {
        const QByteArray literal = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return evaluate(window, QStringLiteral("URL.createObjectURL(new Blob([%1], {type: "
                                               "'application/json'}))")
                                    .arg(QString::fromUtf8(literal.mid(1).chopped(1))))
            .toString();
    }

    static std::shared_ptr<testreply::Answer> save(Application& app, const QString& url,
                                                   const QString& fileName,
                                                   const QString& window = "main") {
        auto answer = std::make_shared<testreply::Answer>();
        app.dispatch({window,
                      "download|save",
                      {{"url", url}, {"fileName", fileName}},
                      {},
                      app.window(window)->pageId()},
                     testreply::into(answer));
        EXPECT_TRUE(answer->wait(15000)) << fileName.toStdString();
        return answer;
    }

    QStringList files() const {
        QStringList names = QDir(temp.folder).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    QByteArray contents(const QString& name) const {
        QFile file(QDir(temp.folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    testdirs::TempDownloads temp;
};

TEST_F(Downloads, ThePagesOwnDataIsSavedUnderAFreeNameAndNothingIsOverwritten) {
    {
        QFile old(QDir(temp.folder).filePath("backup.json"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    run([this](Application& app) {
        WebWindow* main = app.window("main");
        struct Case {
            QString url;
            const char* name;
            const char* savedAs;
            QByteArray contents;
        };
        for (const Case& c : {Case{blobOf(main, "{\"first\": true}"), "backup.json",
                                   "backup (1).json", "{\"first\": true}"},
                              Case{blobOf(main, "{\"second\": true}"), "backup.json",
                                   "backup (2).json", "{\"second\": true}"},
                              Case{"data:application/json;charset=utf-8,%7B%22data%22%3A1%7D",
                                   "data.json", "data.json", "{\"data\":1}"}}) {
            const auto answer = save(app, c.url, c.name);
            ASSERT_TRUE(answer->ok) << answer->value.toString().toStdString();
            EXPECT_EQ(answer->value.toObject(),
                      (QJsonObject{{"path", QDir(temp.folder).filePath(c.savedAs)},
                                   {"fileName", c.savedAs}}));
            EXPECT_EQ(contents(c.savedAs), c.contents) << c.savedAs;
        }
    });
    EXPECT_EQ(contents("backup.json"), "old");
    EXPECT_EQ(files(),
              (QStringList{"backup (1).json", "backup (2).json", "backup.json", "data.json"}));
}

TEST_F(Downloads, NamesThatLeaveTheFolderAndOtherOriginsDataAreRefused) {
    run([](Application& app) {
        WebWindow* main = app.window("main");
        const QString blob = blobOf(main, "{}");
        const QString badName =
            QStringLiteral("the file name must be a plain name without folder separators: ");
        const QString foreign =
            QStringLiteral("only a data: URL or a blob: URL of the page's own origin can be saved");
        struct Case {
            QString url;
            QString name;
            QString error;
        };
        for (const Case& c : {Case{blob, "../escape.json", badName + "../escape.json"},
                              Case{blob, "sub/backup.json", badName + "sub/backup.json"},
                              Case{blob, "sub\\backup.json", badName + "sub\\backup.json"},
                              Case{blob, "..", badName + ".."}, Case{blob, "", badName},
                              Case{"https://example.invalid/backup.json", "backup.json", foreign},
                              Case{"blob:https://example.invalid/0b6c1c4e", "backup.json", foreign},
                              Case{"file:///etc/hostname", "hostname", foreign},
                              Case{"ombrix://localhost/index.html", "index.html", foreign}}) {
            const auto answer = save(app, c.url, c.name);
            EXPECT_FALSE(answer->ok) << c.name.toStdString();
            EXPECT_EQ(answer->value.toString(), c.error);
        }
        const auto fromToast = save(app, blobOf(app.window("toast"), "{}"), "toast.json", "toast");
        EXPECT_FALSE(fromToast->ok);
        EXPECT_EQ(fromToast->value.toString(),
                  "download|save not allowed on window \"toast\" by its capability");
    });
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();
}

// A download that no save asked for, even of the page's own blob, is refused; one that fails
// answers why.
TEST_F(Downloads, OnlyAskedForDownloadsRunAndAFailedOneIsReported) {
    run([](Application& app) {
        WebWindow* main = app.window("main");
        QSignalSpy requested(main->page()->profile(), &QWebEngineProfile::downloadRequested);
        evaluate(main, QStringLiteral("const a = document.createElement('a'); a.download = "
                                      "'link.json'; a.href = URL.createObjectURL(new Blob(['{}']));"
                                      "document.body.appendChild(a); a.click(); true"));
        EXPECT_TRUE(requested.wait(10000));

        const QString revoked = blobOf(main, "{}");
        evaluate(main, QStringLiteral("URL.revokeObjectURL('%1'); true").arg(revoked));
        const auto answer = save(app, revoked, "revoked.json");
        EXPECT_FALSE(answer->ok);
        EXPECT_TRUE(answer->value.toString().startsWith("the download failed: "))
            << answer->value.toString().toStdString();
    });
    EXPECT_TRUE(files().isEmpty()) << files().join(", ").toStdString();
}

} // namespace
