#pragma once

#include <QString>
#include <functional>

class QLineEdit;

namespace zun {

// Lets a path field take a file dropped from a file manager: `onDrop` gets the
// first local file of the drop. Text drops keep working as before.
void AcceptFileDrops(QLineEdit* field, std::function<void(const QString&)> onDrop);

}  // namespace zun
