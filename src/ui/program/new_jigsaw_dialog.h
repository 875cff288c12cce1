// The New Jigsaw from Picture dialog: the picture as it will be stored, its size and the pieces
// it gives, the new jigsaw's name and the lines of its info text.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <string>

#include "jigsaws/new_jigsaw.h"

namespace orvik {

struct JigsawDetails {
  std::string Name;
  std::string Title;
  std::string Author;
  std::string Comment;
};

class NewJigsawDialog : public QDialog {
  Q_OBJECT
 public:
  NewJigsawDialog(const PreparedPicture& prepared, const JigsawDetails& suggested, QWidget* parent);

  JigsawDetails Details() const;

 private:
  QLineEdit* name_;
  QLineEdit* title_;
  QLineEdit* author_;
  QLineEdit* comment_;
};

}  // namespace orvik
