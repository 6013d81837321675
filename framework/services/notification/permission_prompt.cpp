#include "permission_prompt.h"

#include <QMessageBox>
#include <QPushButton>

namespace framework {

void askNotificationPermission(QWidget* parent, const QString& productName,
                               std::function<void(bool allowed)> answer) {
    auto* box =
        new QMessageBox(QMessageBox::Question, productName,
                        QStringLiteral("Allow %1 to show desktop notifications?").arg(productName),
                        QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    // No reject button, so the box has no escape: the user has to choose.
    box->addButton(QStringLiteral("Don't Allow"), QMessageBox::DestructiveRole);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [answer, allow](QAbstractButton* clicked) { answer(clicked == allow); });
    box->open();
}

} // namespace framework
