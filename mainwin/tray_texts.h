#pragma once
// The texts of the tray icon and of the arrival notification. The menu
// reuses the main window's captions (main_texts.h).
#include <QString>

namespace nv::tray_texts {

inline const QString NoneWaiting = QStringLiteral("No messages waiting");
inline const QString OneWaiting = QStringLiteral("1 message waiting");
inline const QString SomeWaiting = QStringLiteral("%1 messages waiting"); // the count
inline const QString MessageFrom = QStringLiteral("Message from %1");      // the sender
inline const QString UrgentFrom = QStringLiteral("Urgent message from %1");
inline const QString NewMessages = QStringLiteral("%1 new messages");     // the count
inline const QString UrgentMark = QStringLiteral("Urgent: ");
inline const QString UnknownSender = QStringLiteral("someone");
inline const QString AndMore = QStringLiteral("and %1 more");             // the count

} // namespace nv::tray_texts
