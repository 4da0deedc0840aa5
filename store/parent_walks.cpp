// Walks up the parent chain. A damaged file may hold a cycle in `pid`; every
// walk here is bounded by a WalkGuard, so it ends on such a file too.

#include <QObject>

#include "store/ctreebook.h"
#include "store/walk_guard.h"

QString ctreebook::nodeKey(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
}

QString ctreebook::lxnameByid(qint32 id) {
  QString result;
  qint32 p = pidByID(id);
  if (p <= 0) return result;
  store::WalkGuard guard;
  QString title;
  while (p >= 2 && guard.visit(p)) {
    titleAndParentByid(p, title, p);
    result += title + QLatin1Char('/');
  }
  if (p == 1) return result + BTByID(1);
  if (result.endsWith(QLatin1Char('/'))) result.chop(1);
  return result;
}

QString ctreebook::getPPathName(qint32 id, bool includeme) {
  QString result;
  qint32 current = includeme ? id : pidByID(id);
  store::WalkGuard guard;
  QString title;
  while (current > 1 && guard.visit(current)) {
    titleAndParentByid(current, title, current);
    result.prepend(title + QLatin1Char('/'));
  }
  if (result.endsWith(QLatin1Char('/'))) result.chop(1);
  return result;
}

bool ctreebook::isMyChild(qint32 myid, qint32 desid) {
  qint32 current = desid;
  store::WalkGuard guard;
  while (guard.visit(current)) {
    if (current == myid) return true;
    if (current <= 0) return false;
    current = pidByID(current);
  }
  return false;
}

bool ctreebook::gotoSelectedID(QObject* tvw1, qint32 id) {
  std::vector<qint32> chain;
  store::WalkGuard guard;
  qint32 current = id;
  while (current > 0 && guard.visit(current)) {
    chain.push_back(current);
    current = pidByID(current);
  }
  bool handled = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    changeSelectID.raise(tvw1, nodeKey(*it), handled);
  }
  return true;
}
