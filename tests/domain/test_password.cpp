// The stored form of the stop-logging password: the hash functions under it
// checked against published test vectors, and the comparison the stop gate and
// the password window rely on.
#include <QtTest>

#include <QTemporaryDir>

#include "base/ini_file.h"
#include "base/password.h"
#include "base/sha256.h"

using namespace tqv;

namespace {

// Reads any byte container as chars and returns lower-case hex, the form in which the expected
// digests are written.
template <class Bytes>
QByteArray hex(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())).toHex();
}

// Passes the size explicitly, so the embedded NULs of the "NUL bytes" row are kept.
std::string bytes(const QByteArray& b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

}  // namespace

class TestPassword : public QObject {
    Q_OBJECT

private slots:
    // FIPS 180-2 examples.
    void sha256_known_answers_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        // The rows cover an empty message, a single block, a 56-byte message that padding pushes
        // into a second block, and a long input.
        QTest::newRow("empty") << QByteArray("")
                               << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        QTest::newRow("million a") << QByteArray(1000000, 'a')
                                   << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }
    void sha256_known_answers()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        QCOMPARE(hex(sha256(bytes(message))), digest);
    }

    // RFC 4231 test cases 1, 2 and 6 (a key longer than a block).
    void hmac_known_answers_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("mac");
        QTest::newRow("case 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                                << QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
        QTest::newRow("case 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                                << QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        // A 131-byte key is longer than the 64-byte block, so the key has to be hashed first.
        QTest::newRow("case 6") << QByteArray(131, '\xaa')
                                << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                                << QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    }
    void hmac_known_answers()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, mac);
        QCOMPARE(hex(hmac_sha256(bytes(key), bytes(message))), mac);
    }

    // PBKDF2-HMAC-SHA256 vectors as published for this hash (RFC 7914 section
    // 11 and the widely used set modelled on RFC 6070).
    void pbkdf2_known_answers_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<unsigned>("iterations");
        QTest::addColumn<QByteArray>("key");
        // clang-format off
        QTest::newRow("1 iteration") << QByteArray("password") << QByteArray("salt") << 1u
                                     << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("2 iterations") << QByteArray("password") << QByteArray("salt") << 2u
                                      << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("4096 iterations") << QByteArray("password") << QByteArray("salt") << 4096u
                                         << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        QTest::newRow("two blocks, 40 bytes")
            << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096u
            << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
        // The explicit lengths keep the NUL inside the password and the salt.
        QTest::newRow("NUL bytes, 16 bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096u
                                             << QByteArray("89b69d0516f829893c696226650a8687");
        QTest::newRow("RFC 7914, 64 bytes")
            << QByteArray("passwd") << QByteArray("salt") << 1u
            << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                          "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
        // clang-format on
    }
    void pbkdf2_known_answers()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(unsigned, iterations);
        QFETCH(QByteArray, key);
        // Two hex digits stand for one byte, so the output length is half the expected string. The
        // 40-byte row needs two 32-byte blocks.
        QCOMPARE(hex(pbkdf2_sha256(bytes(password), bytes(salt), iterations, std::size_t(key.size() / 2))), key);
    }

    void stored_form_hides_the_password()
    {
        // The inputs are an ordinary password, a long one and an empty one. The empty one is
        // exempt from the substring check, since an empty string is found in any text.
        for (const std::string& plain : {std::string("Secret1"), std::string(60, 'p'), std::string()}) {
            const std::string a = password_store_form(plain);
            const std::string b = password_store_form(plain);
            QVERIFY2(a.size() <= 69, a.c_str());
            QVERIFY(is_password_store_form(a));
            QVERIFY(plain.empty() || a.find(plain) == std::string::npos);
            QVERIFY(a != b);  // a fresh salt each time
            QVERIFY(password_matches(a, plain));
            QVERIFY(password_matches(b, plain));
        }
    }

    void stored_form_survives_the_configuration_file()
    {
        QTemporaryDir dir;
        // A value written and read back unchanged shows that the characters of the stored form
        // survive the ini format.
        IniFile ini(dir.filePath("TQV-Zidavi6RUZ.ini").toStdString());
        const std::string stored = password_store_form("Engine room 7");
        QVERIFY(ini.write("passwd", stored));
        const std::string back = ini.read("passwd");
        QCOMPARE(back, stored);
        QVERIFY(password_matches(back, "Engine room 7"));
    }

    void matches_data()
    {
        // Rows starting with "hash:" are turned into a stored form. All other rows are compared as
        // plain legacy text, which matches only when the text is exactly the same.
        QTest::addColumn<QByteArray>("stored");  // "hash:" + plain for a stored form
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("same") << QByteArray("hash:Secret") << QByteArray("Secret") << true;
        QTest::newRow("other case") << QByteArray("hash:Secret") << QByteArray("secret") << false;
        QTest::newRow("trailing blank") << QByteArray("hash:Secret") << QByteArray("Secret ") << false;
        QTest::newRow("prefix") << QByteArray("hash:Secret") << QByteArray("Secre") << false;
        QTest::newRow("empty, empty") << QByteArray("hash:") << QByteArray("") << true;
        QTest::newRow("empty, typed") << QByteArray("hash:") << QByteArray("x") << false;
        QTest::newRow("the stored form itself") << QByteArray("hash:Secret") << QByteArray("<stored>") << false;
        QTest::newRow("legacy plain") << QByteArray("Secret") << QByteArray("Secret") << true;
        QTest::newRow("legacy other case") << QByteArray("Secret") << QByteArray("SECRET") << false;
        QTest::newRow("legacy empty") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("legacy empty, typed") << QByteArray("") << QByteArray(" ") << false;
        // Text that merely begins like a stored form, without being one, still compares as plain
        // text.
        QTest::newRow("legacy with the prefix") << QByteArray("pbkdf2$abc") << QByteArray("pbkdf2$abc") << true;
    }
    void matches()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, typed);
        QFETCH(bool, match);
        std::string s = stored.toStdString();
        if (stored.startsWith("hash:"))
            s = password_store_form(s.substr(5));
        // "<stored>" types the stored form itself, which must not count as the password.
        const std::string t = typed == "<stored>" ? s : typed.toStdString();
        QCOMPARE(password_matches(s, t), match);
    }

    void edited_iteration_count_cannot_freeze_the_check()
    {
        // A stored form whose count was raised by hand is not taken as a
        // stored form (the check would run for minutes); it compares as text.
        std::string stored = password_store_form("Secret");
        // find relies on the stored form carrying "$10000$". Raising the count makes
        // is_password_store_form reject the string, so after that only the exact string matches.
        stored.replace(stored.find("$10000$"), 7, "$999999999$");
        QVERIFY(!is_password_store_form(stored));
        QVERIFY(!password_matches(stored, "Secret"));
        QVERIFY(password_matches(stored, stored));
    }
};

// Runs the slots without a QApplication. The .moc include provides the meta-object code for this
// class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestPassword)
#include "test_password.moc"
