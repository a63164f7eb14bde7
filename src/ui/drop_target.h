#pragma once

#include <QString>
#include <functional>
#include <string>

class QLineEdit;

namespace zun {

// Lets a path field take a file dropped from a file manager: `onDrop` gets the
// first local file of the drop, its exact bytes. Text drops keep working as before.
void AcceptFileDrops(QLineEdit* field, std::function<void(const std::string&)> onDrop);

}  // namespace zun
