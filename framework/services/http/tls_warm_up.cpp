#include "tls_warm_up.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>

#include <mutex>

namespace framework {

void warmUpTlsInBackground() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The application waits for the global pool as it ends.
        QThreadPool::globalInstance()->start([] {
            if (QSslSocket::supportsSsl())
                QSslConfiguration::defaultConfiguration();
        });
    });
}

} // namespace framework
