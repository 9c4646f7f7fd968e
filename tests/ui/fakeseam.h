#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "ui/userdialogs.h"

// A scripted stand-in for the real boxes and dialogs: answers from queues, records every request
// and, in `events`, the order of beeps, boxes and dialogs.
class FakeDialogs : public UserDialogs {
 public:
  QList<MessageBoxSpec> boxes;
  QList<BoxAnswer> boxAnswers;
  QList<bool> applyToAllAnswers;  // for boxes that offer "Apply to all"; none: unchecked
  QList<FileDialogSpec> fileDialogs;
  QList<FileDialogResult> fileAnswers;
  QList<std::function<bool(QDialog&)>> dialogScripts;
  QStringList dialogsShown;  // window titles of the modal dialogs, as shown
  QStringList events;        // "beep", "box:<title>", "file:<title>", "dialog:<title>"
  QStringList unexpected;    // requests that found no scripted answer
  int beeps = 0;

  BoxAnswer messageBox(QWidget*, const MessageBoxSpec& spec) override {
    boxes << spec;
    events << QStringLiteral("box:") + spec.title;
    if (spec.applyToAll) *spec.applyToAll = !applyToAllAnswers.isEmpty() && applyToAllAnswers.takeFirst();
    if (boxAnswers.isEmpty()) {
      if (spec.buttons == MessageBoxSpec::Buttons::Ok) return BoxAnswer::Ok;
      unexpected << QStringLiteral("box ") + spec.text;
      return BoxAnswer::Cancel;
    }
    return boxAnswers.takeFirst();
  }

  FileDialogResult fileDialog(QWidget*, const FileDialogSpec& spec) override {
    fileDialogs << spec;
    events << QStringLiteral("file:") + spec.title;
    if (fileAnswers.isEmpty()) {
      unexpected << QStringLiteral("file dialog ") + spec.title;
      return {};
    }
    return fileAnswers.takeFirst();
  }

  bool execDialog(QDialog& dialog) override {
    dialogsShown << dialog.windowTitle();
    events << QStringLiteral("dialog:") + dialog.windowTitle();
    if (dialogScripts.isEmpty()) {
      unexpected << QStringLiteral("dialog ") + dialog.windowTitle();
      return false;
    }
    return dialogScripts.takeFirst()(dialog);
  }

  void beep() override {
    ++beeps;
    events << QStringLiteral("beep");
  }

  // Helpers for the common answers.
  void answerFile(const QString& path, int filter = 0) {
    FileDialogResult r;
    r.accepted = true;
    r.files = {path};
    r.selectedFilter = filter;
    fileAnswers << r;
  }
  void answerFiles(const QStringList& paths) {
    FileDialogResult r;
    r.accepted = true;
    r.files = paths;
    fileAnswers << r;
  }
  void cancelFile() { fileAnswers << FileDialogResult{}; }
};

class FakeStarter : public InstanceStarter {
 public:
  QStringList started;
  void startInstance(const QString& path) override { started << path; }
};
