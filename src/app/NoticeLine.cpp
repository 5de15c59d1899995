#include "app/NoticeLine.h"

#include "ui/widgets/SWindow.h"

namespace keyloom::app {

namespace {

constexpr QStringView kSeparator = u"  \u00b7  ";

}  // namespace

NoticeLine::NoticeLine(int shownMs) {
  timer_.setSingleShot(true);
  timer_.setInterval(shownMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Hide(); });
}

void NoticeLine::Attach(ui::SWindow* line) {
  Hide();
  line_ = line;
  if (line_ != nullptr) {
    line_->setVisible(false);
  }
}

void NoticeLine::Show(const QString& text, const QString& replacing) {
  if (!replacing.isEmpty()) {
    messages_.removeAll(replacing);
  }
  messages_.removeAll(text);
  messages_.append(text);
  while (messages_.size() > kMostMessages) {
    // What is going on now is not pushed off by what came of something else.
    messages_.removeAt(messages_.front() == lasting_ ? 1 : 0);
  }
  ShowMessages();
  timer_.start();
}

void NoticeLine::ShowUntilWithdrawn(const QString& text) {
  lasting_ = text;
  Show(text);
}

void NoticeLine::Withdraw(const QString& text) {
  if (lasting_ == text) {
    lasting_.clear();
  }
  if (!messages_.removeAll(text)) {
    return;
  }
  if (messages_.isEmpty()) {
    Hide();
  } else {
    ShowMessages();
  }
}

void NoticeLine::ShowMessages() {
  if (line_ != nullptr) {
    line_->SetText(messages_.join(kSeparator));
    line_->setVisible(true);
  }
}

void NoticeLine::Hide() {
  timer_.stop();
  if (!lasting_.isEmpty()) {
    // What is going on now stays; the messages of the past go.
    messages_ = QStringList{lasting_};
    ShowMessages();
    return;
  }
  messages_.clear();
  if (line_ != nullptr) {
    line_->setVisible(false);
    line_->SetText(QString());
  }
}

}  // namespace keyloom::app
