#include "services/download/download_rules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace framework::download;

namespace {

TEST(DownloadRules, OnlyDataAndBlobsOfTheAppsOwnOriginArePagesOwnData) {
    const QString origin = "ombrix://localhost";
    struct Case {
        const char* url;
        bool own;
    };
    for (const Case& c :
         {Case{"data:application/json,%7B%7D", true},
          Case{"blob:ombrix://localhost/0b6c1c4e-94a4-4d8a-9b49-42b1f1d1f1a0", true},
          Case{"blob:https://example.test/0b6c1c4e", false},
          Case{"blob:ombrix://elsewhere/0b6c1c4e", false},
          Case{"blob:ombrix://localhost:8080/0b6c1c4e", false}, Case{"blob:null/0b6c1c4e", false},
          Case{"ombrix://localhost/index.html", false},
          Case{"https://example.test/backup.json", false}, Case{"file:///etc/hostname", false}})
        EXPECT_EQ(isPagesOwnData(QUrl(c.url, QUrl::StrictMode), origin), c.own) << c.url;
}

TEST(DownloadRules, AnUnusedNameNeverMeetsAFileALinkOrASaveInFlight) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const auto create = [&](const char* name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    create("backup.json");
    create("backup (1).json");
    create("README");
    create(".env");
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("dangling.json")));

    struct Case {
        const char* name;
        QStringList reserved;
        const char* expected;
    };
    for (const Case& c :
         {Case{"free.json", {}, "free.json"}, Case{"backup.json", {}, "backup (2).json"},
          Case{"backup.json", {"backup (2).json"}, "backup (3).json"},
          Case{"free.json", {"free.json"}, "free (1).json"}, Case{"README", {}, "README (1)"},
          Case{".env", {}, ".env (1)"}, Case{"dangling.json", {}, "dangling (1).json"}}) {
        const auto name = unusedFileName(folder, c.name, c.reserved);
        ASSERT_TRUE(name) << c.name;
        EXPECT_EQ(*name, c.expected) << c.name;
    }
}

} // namespace
