/*
 * Builds the finish dialog in code on each call to ShowFinish and runs it modally, unless
 * SetFinishHandler installed a handler, whose answer is returned with no window at all. Every text
 * comes from the language tables, and each label and button gets its object name through Named.
 */
#include "game/finish_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/language.h"
#include "platform/object_names.h"

namespace orvik {
namespace {

QString Text(LangSection section, const char* key) {
  return QString::fromStdString(GetLangText(section, key));
}

// A function-local static, so the handler exists on first use and both functions share it.
std::function<bool(const std::vector<QString>& timeLines)>& Handler() {
  static std::function<bool(const std::vector<QString>& timeLines)> handler;
  return handler;
}

}  // namespace

void SetFinishHandler(std::function<bool(const std::vector<QString>& timeLines)> handler) {
  Handler() = std::move(handler);
}

bool ShowFinish(QWidget* parent, const std::vector<QString>& timeLines) {
  // An installed handler answers in place of the dialog, with the same time lines.
  if (Handler()) return Handler()(timeLines);
  QDialog dialog(parent);
  dialog.setObjectName("F_Finish");
  dialog.setWindowTitle(Text(LangSection::kFinish, "FormCaption"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(10);
  auto* congratulations = Named(
      new QLabel(Text(LangSection::kFinish, "L_Congratulations"), &dialog), "L_Congratulations");
  QFont big = congratulations->font();
  big.setPixelSize(16);
  big.setBold(true);
  congratulations->setFont(big);
  congratulations->setStyleSheet("color: #2f6fb5;");
  layout->addWidget(congratulations);
  layout->addWidget(Named(new QLabel(Text(LangSection::kFinish, "L_Solved"), &dialog), "L_Solved"));
  // The first line is named L_Time and stays plain; every later one is named L_NewBest and shown
  // bold in blue.
  for (size_t k = 0; k < timeLines.size(); ++k) {
    auto* line = Named(new QLabel(timeLines[k], &dialog), k == 0 ? "L_Time" : "L_NewBest");
    if (k > 0) line->setStyleSheet("color: #2f6fb5; font-weight: bold;");
    layout->addWidget(line);
  }
  auto* ask =
      Named(new QLabel(Text(LangSection::kFinish, "L_AskForSave"), &dialog), "L_AskForSave");
  ask->setWordWrap(true);
  layout->addWidget(ask);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* save = Named(new QPushButton(Text(LangSection::kFinish, "B_Save"), &dialog), "B_Save");
  // The default button, so Enter saves.
  save->setDefault(true);
  auto* cancel = Named(new QPushButton(Text(LangSection::kAll, "B_Cancel"), &dialog), "B_Cancel");
  row->addWidget(save);
  row->addWidget(cancel);
  layout->addLayout(row);
  QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.setMinimumWidth(320);
  // A message, not a window to resize: the window manager shows it without sizing handles.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // exec blocks until accept or reject; Cancel, Escape and closing the window all reject, which
  // gives false.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace orvik
