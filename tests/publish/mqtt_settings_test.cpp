#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "publish/mqtt_address.h"
#include "publish/mqtt_publisher.h"
#include "publish/mqtt_topics.h"
#include "publish/outgoing_queue.h"
#include "support/environment.h"

namespace {

using ::testing::HasSubstr;

std::string ParseError(const std::string& url) {
    try {
        MqttAddress::Parse(url);
    } catch (const MqttSetupError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(MqttAddressTest, ReadsHostPortAndSchemeWithTheirDefaults) {
    const MqttAddress plain = MqttAddress::Parse("mqtt://broker.plant.example");
    EXPECT_FALSE(plain.secure);
    EXPECT_EQ(plain.host, "broker.plant.example");
    EXPECT_EQ(plain.port, 1883);

    const MqttAddress secure = MqttAddress::Parse("MQTTS://10.0.0.7/");
    EXPECT_TRUE(secure.secure);
    EXPECT_EQ(secure.host, "10.0.0.7");
    EXPECT_EQ(secure.port, 8883);

    const MqttAddress six = MqttAddress::Parse("mqtt://[::1]:1884");
    EXPECT_EQ(six.host, "::1");
    EXPECT_EQ(six.port, 1884);
    EXPECT_EQ(six.Text(), "[::1]:1884");
    EXPECT_EQ(MqttAddress::Parse("mqtt://h:65535").port, 65535);
}

TEST(MqttAddressTest, RefusesMalformedUrlsNamingWhatIsWrong) {
    EXPECT_THAT(ParseError("broker:1883"), HasSubstr("must start with mqtt:// or mqtts://"));
    EXPECT_THAT(ParseError("http://broker"), HasSubstr("must start with mqtt://"));
    EXPECT_THAT(ParseError("mqtt://"), HasSubstr("host is missing"));
    EXPECT_THAT(ParseError("mqtt://:1883"), HasSubstr("host is missing"));
    EXPECT_THAT(ParseError("mqtt://broker:"), HasSubstr("port must be a number"));
    EXPECT_THAT(ParseError("mqtt://broker:0"), HasSubstr("port must be a number"));
    EXPECT_THAT(ParseError("mqtt://broker:65536"), HasSubstr("port must be a number"));
    EXPECT_THAT(ParseError("mqtt://broker:18x3"), HasSubstr("port must be a number"));
    EXPECT_THAT(ParseError("mqtt://broker/plant"), HasSubstr("only a host and a port"));
    EXPECT_THAT(ParseError("mqtt://u:secret@broker"), HasSubstr("not in the URL"));
    EXPECT_THAT(ParseError("mqtt://::1:1883"), HasSubstr("IPv6 address in brackets"));
    EXPECT_THAT(ParseError("mqtt://[::1"), HasSubstr("no closing bracket"));
    EXPECT_THAT(ParseError("mqtt://bro ker"), HasSubstr("only letters, digits"));
    EXPECT_THAT(ParseError("mqtt://broker:1883"), "accepted");
    // The message quotes the URL the user typed.
    EXPECT_THAT(ParseError("mqtt://broker:99999"), HasSubstr("\"mqtt://broker:99999\""));
}

TEST(MqttTopicsTest, DefaultPrefixKeepsTheHostNameOneTopicLevel) {
    EXPECT_EQ(mqtt_topics::DefaultPrefix("kiln-box", 4711), "quorvel/kiln-box/4711");
    EXPECT_EQ(mqtt_topics::DefaultPrefix("a/b+c#", 7), "quorvel/a_b_c_/7");
    EXPECT_EQ(mqtt_topics::DefaultPrefix("", 7), "quorvel/_/7");
    EXPECT_NO_THROW(mqtt_topics::CheckPrefix("plant/line 2/kiln"));
    EXPECT_THROW(mqtt_topics::CheckPrefix("plant/+/kiln"), MqttSetupError);
    EXPECT_THROW(mqtt_topics::CheckPrefix("plant/#"), MqttSetupError);
    EXPECT_THROW(mqtt_topics::CheckPrefix("plant/"), MqttSetupError);
    EXPECT_THROW(mqtt_topics::CheckPrefix(""), MqttSetupError);
}

OutgoingMessage Reading(int number) {
    return {OutgoingMessage::Kind::kReading, "r" + std::to_string(number)};
}

OutgoingMessage Alarm(int number) {
    return {OutgoingMessage::Kind::kAlarm, "a" + std::to_string(number)};
}

std::vector<std::string> Drain(OutgoingQueue& queue) {
    std::vector<std::string> payloads;
    for (; !queue.Empty(); queue.Pop()) {
        payloads.push_back(queue.Front().payload);
    }
    return payloads;
}

TEST(OutgoingQueueTest, AFullQueueDropsTheOldestReadingAndKeepsAlarms) {
    OutgoingQueue queue(3);
    EXPECT_FALSE(queue.Push(Alarm(1)));
    EXPECT_FALSE(queue.Push(Reading(1)));
    EXPECT_FALSE(queue.Push(Reading(2)));
    EXPECT_TRUE(queue.Push(Reading(3)));  // r1 goes, the older alarm stays
    EXPECT_TRUE(queue.Push(Alarm(2)));    // r2 goes
    EXPECT_EQ(Drain(queue), (std::vector<std::string>{"a1", "r3", "a2"}));

    // Only alarms left: the oldest alarm makes room.
    OutgoingQueue alarms(2);
    alarms.Push(Alarm(1));
    alarms.Push(Alarm(2));
    EXPECT_TRUE(alarms.Push(Alarm(3)));
    EXPECT_EQ(Drain(alarms), (std::vector<std::string>{"a2", "a3"}));
}

TEST(MqttPublisherSetupTest, UnusableSettingsAreRefusedAtStart) {
    test_support::TemporaryFolder folder;
    MqttSettings settings;
    settings.address = MqttAddress::Parse("mqtt://127.0.0.1:1");
    settings.topicPrefix = "quorvel/test/1";
    settings.user = "logger";
    settings.passwordFile = folder.Path() / "missing";
    const auto startError = [](const MqttSettings& tried) -> std::string {
        try {
            MqttPublisher(tried).Start();
        } catch (const MqttSetupError& error) {
            return error.what();
        }
        return "started";
    };
    EXPECT_THAT(startError(settings),
                HasSubstr("cannot read the password file " + settings.passwordFile.string()));
    settings.passwordFile = folder.Path();
    EXPECT_THAT(startError(settings), HasSubstr("not a readable file"));
    settings.passwordFile.clear();
    settings.caFile = "/etc/hostname";
    EXPECT_THAT(startError(settings), HasSubstr("only with an mqtts:// URL"));
    settings.address = MqttAddress::Parse("mqtts://127.0.0.1:1");
    settings.caFile = folder.Path() / "no-ca.crt";
    EXPECT_THAT(startError(settings), HasSubstr("cannot read the CA file"));
    settings.caFile.clear();
    settings.topicPrefix = "quorvel/#";
    EXPECT_THAT(startError(settings), HasSubstr("invalid topic prefix"));
}

}  // namespace
