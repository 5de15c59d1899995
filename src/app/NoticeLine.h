#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

namespace keyloom::ui {
class SWindow;
}

namespace keyloom::app {

// A line of the main window for the short messages that a desktop without a notification area
// cannot show as balloons. A message stays `shownMs` (kShownMs); one that comes meanwhile joins
// it (the last kMostMessages different ones are shown) and starts the time again. The line is
// hidden otherwise, and its timer runs only while it is shown.
class NoticeLine {
 public:
  static constexpr int kShownMs = 5000;
  static constexpr int kMostMessages = 2;

  explicit NoticeLine(int shownMs = kShownMs);

  // The text control that shows the messages (not owned); null detaches it.
  void Attach(ui::SWindow* line);

  // `text` is shown as it is: translated by the caller. It takes the place of `replacing` (a
  // message that said what was being done) when that is shown.
  void Show(const QString& text, const QString& replacing = QString());
  // `text` is shown until Withdraw takes it off, however long that is (what is going on now);
  // other messages come and go beside it.
  void ShowUntilWithdrawn(const QString& text);
  // Takes `text` off the line, which hides when nothing is left on it.
  void Withdraw(const QString& text);

  [[nodiscard]] bool IsShown() const { return !messages_.isEmpty(); }
  // The messages shown now, oldest first; empty while the line is hidden.
  [[nodiscard]] const QStringList& Messages() const { return messages_; }

 private:
  void Hide();
  void ShowMessages();

  ui::SWindow* line_ = nullptr;
  QStringList messages_;
  // The message of ShowUntilWithdrawn, while it is shown.
  QString lasting_;
  QTimer timer_;
};

}  // namespace keyloom::app
