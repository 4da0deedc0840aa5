// Times the manager as a user meets it: started as a process on a virtual
// display, from the exec to its main window mapped and painted, and from the
// close request to the process's end, next to a minimal Qt Widgets program
// (start_baseline) started the same way in the same run. Run it under
// xvfb-run:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/start_bench [--runs N]
//       [--program PATH] [--baseline PATH] [--work DIR] [--settle MS]
//
// The windows are watched through the X server: a top-level window belongs
// to a process by its _NET_WM_PID, shows by its title, and counts as painted
// at its first damage after it was mapped (the DAMAGE extension). A fresh
// start runs on a new home (no settings, no library, no GStreamer cache); the
// first fresh home, with the association marked done in its settings, is the
// home of the warm starts. Message boxes titled "Alert!" are closed as they
// come (a first start without LibreOffice shows one).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// User and system time of a running process, in milliseconds.
double cpuMs(pid_t pid) {
  QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = file.readAll();
  // The fields after the command name, which is in parentheses.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  const double ticks = fields[11].toDouble() + fields[12].toDouble();
  return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Window {
  std::uint32_t pid = 0;
  QString title;
  bool mapped = false;
  bool paintedSinceMap = false;
  bool alertAnswered = false;
};

// The X server's view of the windows.
class XWatch {
 public:
  bool open() {
    m_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_c)) return false;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_c, &xcb_damage_id);
    if (!damage || !damage->present) return false;
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    m_netWmName = atom("_NET_WM_NAME");
    m_netWmPid = atom("_NET_WM_PID");
    m_protocols = atom("WM_PROTOCOLS");
    m_deleteWindow = atom("WM_DELETE_WINDOW");
    xcb_flush(m_c);
    return true;
  }
  ~XWatch() {
    if (m_c) xcb_disconnect(m_c);
  }

  // Handles the events that came, waiting at most `waitMs` for the first.
  void pump(int waitMs) {
    if (drain() > 0) return;
    pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
    poll(&fd, 1, waitMs);
    drain();
  }

  // The first window of `pid` that is mapped, painted and titled `title`.
  std::optional<xcb_window_t> shown(std::uint32_t pid, const QString& title) const {
    for (const auto& [id, w] : m_windows)
      if (w.pid == pid && w.mapped && w.paintedSinceMap && w.title == title) return id;
    return std::nullopt;
  }
  bool anyPainted(std::uint32_t pid) const {
    return std::any_of(m_windows.begin(), m_windows.end(), [pid](const auto& entry) {
      return entry.second.pid == pid && entry.second.paintedSinceMap;
    });
  }
  bool isMapped(xcb_window_t id) const {
    const auto found = m_windows.find(id);
    return found != m_windows.end() && found->second.mapped;
  }

  // Closes the message boxes titled `title` of `pid`; how many it closed.
  int closeBoxes(std::uint32_t pid, const QString& title) {
    int closed = 0;
    for (auto& [id, w] : m_windows) {
      if (w.pid != pid || !w.mapped || w.alertAnswered || w.title != title) continue;
      w.alertAnswered = true;
      requestClose(id);
      ++closed;
    }
    return closed;
  }

  // WM_DELETE_WINDOW, as a window manager sends it when the user closes a window.
  void requestClose(xcb_window_t id) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = m_protocols;
    message.data.data32[0] = m_deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(m_c);
  }

  void forget() { m_windows.clear(); }

 private:
  int drain() {
    int handled = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
      handle(event);
      free(event);
      ++handled;
    }
    return handled;
  }

  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, strlen(name), name), nullptr);
    const xcb_atom_t id = reply ? reply->atom : XCB_NONE;
    free(reply);
    return id;
  }

  QByteArray property(xcb_window_t id, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, id, name, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply)
      value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    free(reply);
    return value;
  }

  void readTitleAndPid(xcb_window_t id, Window& w) {
    QByteArray name = property(id, m_netWmName, XCB_GET_PROPERTY_TYPE_ANY);
    if (name.isEmpty()) name = property(id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    w.title = QString::fromUtf8(name);
    const QByteArray pid = property(id, m_netWmPid, XCB_ATOM_CARDINAL);
    if (pid.size() >= 4) memcpy(&w.pid, pid.constData(), 4);
  }

  void handle(xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (e->parent != m_root) return;
      m_windows[e->window] = Window{};
      const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(m_c, e->window, XCB_CW_EVENT_MASK, &mask);
      xcb_damage_create(m_c, xcb_generate_id(m_c), e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      xcb_flush(m_c);
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
      auto found = m_windows.find(e->window);
      if (found == m_windows.end()) return;
      found->second.mapped = true;
      readTitleAndPid(e->window, found->second);
    } else if (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
      const auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
      auto found = m_windows.find(e->window);
      if (found == m_windows.end()) return;
      found->second.mapped = false;
      found->second.paintedSinceMap = false;
    } else if (type == XCB_PROPERTY_NOTIFY) {
      const auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
      auto found = m_windows.find(e->window);
      if (found != m_windows.end()) readTitleAndPid(e->window, found->second);
    } else if (type == m_damageEvent) {
      const auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      auto found = m_windows.find(e->drawable);
      if (found != m_windows.end() && found->second.mapped) found->second.paintedSinceMap = true;
      // Reports the next drawing too.
      xcb_damage_subtract(m_c, e->damage, XCB_NONE, XCB_NONE);
      xcb_flush(m_c);
    }
  }

  xcb_connection_t* m_c = nullptr;
  xcb_window_t m_root = 0;
  std::uint8_t m_damageEvent = 0;
  xcb_atom_t m_netWmName = 0;
  xcb_atom_t m_netWmPid = 0;
  xcb_atom_t m_protocols = 0;
  xcb_atom_t m_deleteWindow = 0;
  std::map<xcb_window_t, Window> m_windows;
};

struct Run {
  bool ok = false;
  double startMs = 0;
  double firstPaintMs = 0;  // the first window of the process painted (the splash)
  double cpuMs = 0;
  double closeWindowGoneMs = 0;
  double closeMs = 0;
  double peakRssMb = 0;
  int alerts = 0;
};

// A home of its own: the program's copy with its shipped files, and the
// user's folders.
struct Home {
  QString root;
  QString program;
};

Home makeHome(const QString& root, const QString& program) {
  Home home{root, root + QStringLiteral("/app/") + QFileInfo(program).fileName()};
  for (const char* sub : {"app", "home/data", "home/config", "home/cache", "run"})
    QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
  QFile::setPermissions(root + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The program and what lies beside it (the user manual, the document
  // controls' library), as installed.
  const QDir from = QFileInfo(program).dir();
  for (const QFileInfo& file : from.entryInfoList(QDir::Files)) {
    if (file.fileName() == QFileInfo(program).fileName() ||
        file.fileName() == QLatin1String(VORN_DOCVIEW_MODULE_NAME) ||
        file.suffix().compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0)
      QFile::copy(file.absoluteFilePath(), root + QStringLiteral("/app/") + file.fileName());
  }
  return home;
}

std::vector<std::string> environmentFor(const Home& home) {
  const std::map<std::string, QString> set = {
      {"HOME", home.root + QStringLiteral("/home")},
      {"XDG_DATA_HOME", home.root + QStringLiteral("/home/data")},
      {"XDG_CONFIG_HOME", home.root + QStringLiteral("/home/config")},
      {"XDG_CACHE_HOME", home.root + QStringLiteral("/home/cache")},
      {"XDG_STATE_HOME", home.root + QStringLiteral("/home/state")},
      {"XDG_RUNTIME_DIR", home.root + QStringLiteral("/run")},
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "QT_QPA_PLATFORM" || set.count(name)) continue;
    env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value.toStdString());
  return env;
}

// One start and close of the program of `home`: the start ends when its
// window titled `title` is shown.
Run runOnce(XWatch& x, const Home& home, const QString& title, int settleMs) {
  Run run;
  x.forget();
  const std::vector<std::string> env = environmentFor(home);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string path = home.program.toStdString();
  const Clock::time_point t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
  const auto deadline = t0 + std::chrono::seconds(120);
  std::optional<xcb_window_t> main;
  rusage usage{};
  int status = 0;
  bool ended = false;
  while (!main && Clock::now() < deadline) {
    x.pump(2);
    if (run.firstPaintMs == 0 && x.anyPainted(std::uint32_t(pid)))
      run.firstPaintMs = msBetween(t0, Clock::now());
    run.alerts += x.closeBoxes(std::uint32_t(pid), QStringLiteral("Alert!"));
    main = x.shown(std::uint32_t(pid), title);
    if (main) {
      run.startMs = msBetween(t0, Clock::now());
      run.cpuMs = cpuMs(pid);
    }
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      ended = true;
      break;
    }
  }
  if (!main) {
    if (!ended) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
    }
    fprintf(stderr, "no window titled %s in time\n", qPrintable(title));
    return run;
  }
  // What runs after the first paint runs before the close.
  const Clock::time_point settled = Clock::now() + std::chrono::milliseconds(settleMs);
  while (Clock::now() < settled) {
    x.pump(5);
    run.alerts += x.closeBoxes(std::uint32_t(pid), QStringLiteral("Alert!"));
  }
  const Clock::time_point closing = Clock::now();
  x.requestClose(*main);
  while (Clock::now() < closing + std::chrono::seconds(30)) {
    x.pump(1);
    if (run.closeWindowGoneMs == 0 && !x.isMapped(*main))
      run.closeWindowGoneMs = msBetween(closing, Clock::now());
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      run.closeMs = msBetween(closing, Clock::now());
      run.peakRssMb = usage.ru_maxrss / 1024.0;
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!run.ok) fprintf(stderr, "%s ended with status %d\n", qPrintable(home.program), status);
      return run;
    }
  }
  kill(pid, SIGKILL);
  wait4(pid, &status, 0, &usage);
  fprintf(stderr, "%s did not end after its close request\n", qPrintable(home.program));
  return run;
}

// Marks the association as done in every settings file of the manager the
// first start left under `folder`, as a start after a successful
// registration finds it.
bool markAssociationDone(const QString& folder) {
  bool marked = false;
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    if (QFileInfo(path).fileName().compare(QStringLiteral("VORNManager.INI"),
                                           Qt::CaseInsensitive) != 0)
      continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    int section = -1;
    int key = -1;
    for (int i = 0; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed().toLower();
      if (line.startsWith('[')) {
        if (section >= 0 && key < 0) break;
        section = line == "[systemoptions]" ? i : -1;
        if (section >= 0) key = -1;
      } else if (section >= 0 && line.startsWith("regshellex")) {
        key = i;
      }
    }
    if (key >= 0) {
      lines[key] = "regShellEx=1\r";
    } else if (section >= 0) {
      lines.insert(section + 1, "regShellEx=1\r");
    } else {
      lines.insert(0, "[systemOptions]\r\nregShellEx=1\r");
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) continue;
    file.write(lines.join('\n'));
    marked = true;
  }
  return marked;
}

struct Series {
  std::vector<double> start, firstPaint, cpu, close, windowGone, rss;
  int alerts = 0;
  int failed = 0;
  void add(const Run& r) {
    if (!r.ok) {
      ++failed;
      return;
    }
    start.push_back(r.startMs);
    firstPaint.push_back(r.firstPaintMs);
    cpu.push_back(r.cpuMs);
    close.push_back(r.closeMs);
    windowGone.push_back(r.closeWindowGoneMs);
    rss.push_back(r.peakRssMb);
    alerts += r.alerts;
  }
};

QString listed(const std::vector<double>& values) {
  QStringList items;
  for (double v : values) items << QString::number(v, 'f', 0);
  return items.join(QStringLiteral(", "));
}

void print(const char* name, double value, int decimals = 0) {
  printf("%s: %s\n", name, qPrintable(QString::number(value, 'f', decimals)));
}

void printSeries(const char* prefix, const Series& s, bool splash) {
  const QByteArray p(prefix);
  print(p + "_start_ms", median(s.start));
  printf("%s_start_runs_ms: %s\n", prefix, qPrintable(listed(s.start)));
  if (splash) print(p + "_first_window_painted_ms", median(s.firstPaint));
  print(p + "_cpu_ms", median(s.cpu));
  printf("%s_cpu_runs_ms: %s\n", prefix, qPrintable(listed(s.cpu)));
  print(p + "_peak_resident_mb", median(s.rss), 1);
  print(p + "_close_ms", median(s.close));
  printf("%s_close_runs_ms: %s\n", prefix, qPrintable(listed(s.close)));
  print(p + "_close_window_gone_ms", median(s.windowGone));
  if (s.failed) printf("%s_failed_runs: %d\n", prefix, s.failed);
}

QString option(const QStringList& args, const QString& name, const QString& fallback) {
  const int at = args.indexOf(name);
  return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString here = QCoreApplication::applicationDirPath();
  const QString program = QFileInfo(option(args, QStringLiteral("--program"),
                                           here + QStringLiteral("/../apps/VORNManager")))
                              .absoluteFilePath();
  const QString baseline = QFileInfo(option(args, QStringLiteral("--baseline"),
                                            here + QStringLiteral("/start_baseline")))
                               .absoluteFilePath();
  const int runs = std::max(1, option(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt());
  const int settleMs = option(args, QStringLiteral("--settle"), QStringLiteral("1000")).toInt();
  if (!QFileInfo(program).isExecutable() || !QFileInfo(baseline).isExecutable()) {
    fprintf(stderr, "missing %s or %s\n", qPrintable(program), qPrintable(baseline));
    return 2;
  }
  XWatch x;
  if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.open()) {
    fprintf(stderr, "needs an X server with the DAMAGE extension: run it under xvfb-run\n");
    return 2;
  }
  QTemporaryDir temp;
  const QString work = option(args, QStringLiteral("--work"), temp.path());
  QDir(work).removeRecursively();
  QDir().mkpath(work);

  const QString managerTitle = QStringLiteral("VORNManager -- ");
  const auto libraryTitle = [&](const Home& home) {
    return managerTitle + home.root + QStringLiteral("/home/data/vorn/PersonLib.ebl");
  };
  printf("load_average_before: %s\n", qPrintable(loadAverage()));
  fflush(stdout);

  // Fresh starts, each on a new home; the first home becomes the warm one.
  Series fresh;
  std::vector<Home> homes;
  for (int i = 0; i < runs; ++i) {
    homes.push_back(makeHome(work + QStringLiteral("/fresh%1").arg(i), program));
    fresh.add(runOnce(x, homes.back(), libraryTitle(homes.back()), settleMs));
  }
  const Home warm = homes.front();
  if (!markAssociationDone(warm.root)) fprintf(stderr, "no settings file after a first start\n");
  const Home base = makeHome(work + QStringLiteral("/baseline"), baseline);

  // One start of each to fill the page cache, then the two interleaved.
  runOnce(x, base, QStringLiteral("start_baseline"), settleMs);
  runOnce(x, warm, libraryTitle(warm), settleMs);
  Series baselineRuns;
  Series warmRuns;
  for (int i = 0; i < runs; ++i) {
    baselineRuns.add(runOnce(x, base, QStringLiteral("start_baseline"), settleMs));
    warmRuns.add(runOnce(x, warm, libraryTitle(warm), settleMs));
  }

  printSeries("baseline", baselineRuns, false);
  printSeries("warm", warmRuns, true);
  printSeries("fresh", fresh, true);
  if (fresh.alerts) printf("fresh_alerts_closed: %d\n", fresh.alerts);
  const double baseStart = median(baselineRuns.start);
  const double baseCpu = median(baselineRuns.cpu);
  if (baseStart > 0) {
    print("warm_start_ratio", median(warmRuns.start) / baseStart, 2);
    print("warm_cpu_ratio", baseCpu > 0 ? median(warmRuns.cpu) / baseCpu : 0, 2);
    print("fresh_start_ratio", median(fresh.start) / baseStart, 2);
  }
  printf(
      "targets: warm_start_ratio <= 1.5, warm_cpu_ratio <= 2, fresh_start_ratio <= 4, "
      "warm_close_ms < 300\n");
  printf("load_average_after: %s\n", qPrintable(loadAverage()));
  return warmRuns.failed || baselineRuns.failed || fresh.failed ? 1 : 0;
}
