#include "app/DataFolderWatch.h"

#include <QStringList>
#include <system_error>
#include <vector>

namespace keyloom::app {

DataFolderWatch::DataFolderWatch(std::filesystem::path folder)
    : folder_(std::move(folder)), watcher_(this), settle_(this) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleTime);
  connect(&settle_, &QTimer::timeout, this, [this] { Settle(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
          [this](const QString& path) { OnFileChanged(path); });
  WatchAgain();
}

DataFolderWatch::~DataFolderWatch() = default;

DataFolderWatch::Subscription& DataFolderWatch::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    Reset();
    watch_ = std::exchange(other.watch_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

void DataFolderWatch::Subscription::Reset() {
  if (watch_ != nullptr) {
    watch_->listeners_.erase(id_);
    watch_ = nullptr;
  }
}

DataFolderWatch::Subscription DataFolderWatch::Subscribe(const std::filesystem::path& fileName,
                                                         Listener listener) {
  if (!files_.contains(fileName)) {
    files_.emplace(fileName, File{StampOf(fileName), false});
  }
  const std::uint64_t id = nextListener_++;
  listeners_.emplace(id, Entry{fileName, std::move(listener)});
  WatchAgain();
  return {*this, id};
}

DataFolderWatch::Stamp DataFolderWatch::StampOf(const std::filesystem::path& fileName) const {
  const std::filesystem::path path = folder_ / fileName;
  std::error_code error;
  Stamp stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) {
    return {};
  }
  stamp.changed = std::filesystem::last_write_time(path, error);
  stamp.exists = !error;
  return stamp;
}

QString DataFolderWatch::PathOf(const std::filesystem::path& fileName) const {
  const std::filesystem::path path = fileName.empty() ? folder_ : folder_ / fileName;
  return QString::fromStdU16String(path.u16string());
}

void DataFolderWatch::WatchAgain() {
  const QStringList watched = watcher_.files() + watcher_.directories();
  QStringList missing;
  const auto watch = [&](const std::filesystem::path& fileName) {
    const QString path = PathOf(fileName);
    std::error_code error;
    if (!watched.contains(path) && std::filesystem::exists(folder_ / fileName, error)) {
      missing.append(path);
    }
  };
  watch({});
  for (const auto& [fileName, file] : files_) {
    watch(fileName);
  }
  if (!missing.isEmpty()) {
    watcher_.addPaths(missing);
  }
}

void DataFolderWatch::OnFileChanged(const QString& path) {
  const std::filesystem::path fileName = std::filesystem::path(path.toStdU16String()).filename();
  if (const auto file = files_.find(fileName); file != files_.end()) {
    file->second.written = true;
  }
  settle_.start();
}

void DataFolderWatch::Settle() {
  WatchAgain();
  std::vector<std::filesystem::path> changed;
  for (auto& [fileName, file] : files_) {
    const Stamp now = StampOf(fileName);
    if (file.written || !(now == file.stamp)) {
      changed.push_back(fileName);
    }
    file.stamp = now;
    file.written = false;
  }
  // A listener may subscribe or unsubscribe listeners while it is told, and run the event loop,
  // which may settle again: each one is looked up again before it is told, and one added
  // meanwhile waits for the next change.
  const std::uint64_t end = nextListener_;
  for (const std::filesystem::path& fileName : changed) {
    for (auto it = listeners_.begin(); it != listeners_.end() && it->first < end;) {
      const std::uint64_t id = it->first;
      if (it->second.fileName == fileName) {
        const Listener listener = it->second.listener;
        listener();
      }
      it = listeners_.upper_bound(id);
    }
  }
}

}  // namespace keyloom::app
