#pragma once

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace jss::test {

// While it lives, `folder` is read-only for this thread as for a user without rights to it:
// its mode loses every write bit, and the thread gives up (from its effective set only, so
// they come back) the capabilities that let root write past a folder's mode. Files in the
// folder stay writable in place, as they are in a read-only program folder; what needs a new
// file beside them (a safe replacement) fails with EACCES.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_path(QFile::encodeName(folder))
    {
        struct stat st
        {
        };
        ::stat(m_path.constData(), &st);
        m_mode = st.st_mode & 07777;
        ::chmod(m_path.constData(), m_mode & ~mode_t(0222));
        ::syscall(SYS_capget, &m_header, m_caps);
        __user_cap_data_struct reduced[2] = { m_caps[0], m_caps[1] };
        reduced[0].effective
            &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &m_header, reduced);
    }
    ~ReadOnlyFolder()
    {
        ::syscall(SYS_capset, &m_header, m_caps);
        ::chmod(m_path.constData(), m_mode);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QByteArray m_path;
    mode_t m_mode = 0755;
    __user_cap_header_struct m_header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct m_caps[2] {};
};

} // namespace jss::test
