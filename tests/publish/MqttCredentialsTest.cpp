// The broker's password comes from a file only its owner can read.
#include "publish/MqttCredentials.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One credential file: its content, the permissions set on it, and the text its problem must
// contain.
struct CredentialCase {
    const char* name;
    QByteArray content;
    QFile::Permissions permissions;
    const char* problem;   // nullptr: accepted
};

class MqttCredentialsFile : public ::testing::TestWithParam<CredentialCase> {};

TEST_P(MqttCredentialsFile, IsReadOnlyWhenOnlyItsOwnerCanReadIt)
{
    const CredentialCase& c = GetParam();
    QTemporaryDir dir;
    // The temporary directory and the file in it are removed when dir goes out of scope.
    const QString path = dir.filePath(QStringLiteral("auth"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
    QString problem;
    const MqttCredentials got = MqttCredentials::read(path, &problem);
    if (!c.problem) {
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        // The first line is the user and the second the password, kept with its inner space. In
        // the Windows line-end case the carriage returns must reach neither.
        EXPECT_EQ(got.user, QStringLiteral("plant"));
        EXPECT_EQ(got.password, QStringLiteral("s3cret word"));
    } else {
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem))) << problem.toStdString();
        // A refused file gives back no password, even though its second line holds one.
        EXPECT_TRUE(got.password.isEmpty());
    }
}

// Read and write for the owner alone, mode 600, which both accepted cases use.
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Each case's name becomes its test's name, so a failure reads as OthersRead rather than as an
// index.
INSTANTIATE_TEST_SUITE_P(
    Files, MqttCredentialsFile,
    ::testing::Values(CredentialCase{"OwnerOnly", "plant\ns3cret word\n", OwnerOnly, nullptr},
                      CredentialCase{"WindowsLineEnds", "plant\r\ns3cret word\r\n", OwnerOnly, nullptr},
                      CredentialCase{"OthersRead", "plant\ns3cret word\n", OwnerOnly | QFile::ReadOther, "chmod 600"},
                      CredentialCase{"GroupReads", "plant\ns3cret word\n", OwnerOnly | QFile::ReadGroup, "chmod 600"},
                      CredentialCase{"NoUser", "\ns3cret word\n", OwnerOnly, "no user name"}),
    [](const ::testing::TestParamInfo<CredentialCase>& info) { return std::string(info.param.name); });

TEST(MqttCredentials, AMissingFileSaysSo)
{
    QString problem;
    // Only the problem text is checked here; the returned credentials are ignored.
    MqttCredentials::read(QStringLiteral("/nonexistent/auth"), &problem);
    EXPECT_TRUE(problem.contains(QStringLiteral("cannot read /nonexistent/auth"))) << problem.toStdString();
}

}
