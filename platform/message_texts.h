#pragma once
// The title every box of the program carries, and the pieces the messages
// of every layer end with: a path in a message stands between double
// quotes, and a failed write ends with ".  Data was not saved.".
#include <QString>

namespace nv::message_texts {

inline const QString AppTitle = QStringLiteral("Norvane");

inline const QString PathEnd = QStringLiteral("\".");
inline const QString PathEndNotSaved = QStringLiteral("\".  Data was not saved.");
// After a user's name: that user's queue has no free message number.
inline const QString QueueFullEnd = QStringLiteral("\" is full.  Data was not saved.");

} // namespace nv::message_texts
