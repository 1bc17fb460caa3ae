#include "app/program_data.h"

#include <QDirIterator>
#include <QFile>

#include "base/log.h"
#include "base/text.h"

namespace orvane {

InstallReport InstallProgramData(FileSystem& files, const std::u16string& programFolder) {
  InstallReport report;
  if (!CreateDirectories(files, programFolder)) {
    LogDebug("orvane.install", "cannot create the program folder");
    ++report.failed;
    return report;
  }
  const QString base = QStringLiteral(":/program-data/");
  QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString resource = it.next();
    QString relative = resource.mid(base.size());
    relative.replace(u'/', u'\\');
    const std::u16string target = programFolder + relative.toStdU16String();
    if (files.FileExists(target)) {
      ++report.present;
      continue;
    }
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) {
      ++report.failed;
      continue;
    }
    const QByteArray bytes = source.readAll();
    const std::u16string folder(FolderOf(target));
    if (!CreateDirectories(files, folder) ||
        !WriteFileAtomically(files, target, bytes.constData(), static_cast<size_t>(bytes.size()))) {
      LogDebug("orvane.install", "cannot install " + ToUtf8(target));
      ++report.failed;
      continue;
    }
    ++report.installed;
  }
  return report;
}

}  // namespace orvane
