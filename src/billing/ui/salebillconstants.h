#pragma once

#include <QColor>
#include <QString>

// What the source files of the sale bill window share.
namespace salebill {

inline const QString kFormShow = QStringLiteral("FORMSHOW");
inline const QString kPanelKey = QStringLiteral("SALEBILLPANEL");
inline const QString kPanel2Key = QStringLiteral("SALEBILLPANEL2");
inline const QColor kMaroon(128, 0, 0);
constexpr int kEditPermission = 110211;
constexpr int kPrintPermission = 110213;
constexpr int kReviewPermission = 110214;

} // namespace salebill
