#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace keyloom::app {

// Follows the files of one folder (the user's data folder) that other programs change:
// keyloomctl, or a Keyloom of another session on the same folder. Once the folder has been quiet
// for kSettleTime after a change, each listener is told of its file when the file was written,
// replaced, created or removed since its listeners were last told, or when its size or time of
// change is not what it was then. A listener compares the content with what it last read or
// wrote itself, so that the program's own saves change nothing.
//
// The folder and each file are watched through the system's notifications of file changes
// (QFileSystemWatcher: inotify on Linux). Saves rename a temporary file over the old one, which
// ends the watch of the file: the folder tells of the new file, and the file is watched again.
// Nothing wakes the program while nothing changes; the settle timer runs only after a change.
class DataFolderWatch : public QObject {
 public:
  // A save is a burst of notifications (the temporary file made, renamed over the old file), and
  // a file written in place may be told of before the writing is over.
  static constexpr std::chrono::milliseconds kSettleTime{100};

  using Listener = std::function<void()>;

  // A listener's place: destroying it (or Reset) takes the listener out. It must not outlive
  // the watch.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(DataFolderWatch& watch, std::uint64_t id) : watch_(&watch), id_(id) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept
        : watch_(std::exchange(other.watch_, nullptr)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Reset();

   private:
    DataFolderWatch* watch_ = nullptr;
    std::uint64_t id_ = 0;
  };

  explicit DataFolderWatch(std::filesystem::path folder);
  ~DataFolderWatch() override;

  DataFolderWatch(const DataFolderWatch&) = delete;
  DataFolderWatch& operator=(const DataFolderWatch&) = delete;

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

  // `listener` is told of the changes of the file `fileName` of the folder from now on; it may
  // subscribe and unsubscribe listeners, and run the event loop.
  [[nodiscard]] Subscription Subscribe(const std::filesystem::path& fileName, Listener listener);

 private:
  struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};

    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  struct File {
    Stamp stamp;
    // The file itself was told of since the last settle.
    bool written = false;
  };
  struct Entry {
    std::filesystem::path fileName;
    Listener listener;
  };

  [[nodiscard]] Stamp StampOf(const std::filesystem::path& fileName) const;
  [[nodiscard]] QString PathOf(const std::filesystem::path& fileName) const;
  // Watches the folder, and each file of a listener that is there, where they are not watched.
  void WatchAgain();
  void OnFileChanged(const QString& path);
  void Settle();

  std::filesystem::path folder_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  std::map<std::filesystem::path, File> files_;
  std::map<std::uint64_t, Entry> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace keyloom::app
