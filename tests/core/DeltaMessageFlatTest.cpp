// A writer's message keeps its whole tree in one list of entries (the flat form), against a
// reference in either form. It must write what the tree form writes against the same reference,
// and end with the same entries, flags and sequences of change, whether the layouts agree or part
// (elements added or dropped, children appearing, a value where the reference has a child, a list
// that only the tree form records).
#include "core/DeltaMessage.h"

#include "core/BitStream.h"
#include "core/MessagePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One value or child of a message written for the test.
struct Node
{
    enum Type
    {
        Int,
        ReliableInt,
        Float,
        Text,
        Nested,
        Elements,
        IntList,
    };
    Node(Type type = Int, int32_t value = 0, bool present = true, bool withFallback = false)
        : type(type), value(value), present(present), withFallback(withFallback)
    {
    }

    Type type;
    int32_t value;
    bool present;
    bool withFallback;
    std::vector<std::vector<Node>> children; // Nested: one; Elements: one per element
};

using DeltaMessageFlatShape = std::vector<Node>;

Node value(int32_t v)
{
    return Node{Node::Int, v};
}

Node nested(DeltaMessageFlatShape inside, bool present = true, bool withFallback = false)
{
    Node node{Node::Nested, 0, present, withFallback};
    node.children.push_back(std::move(inside));
    return node;
}

Node elements(std::vector<DeltaMessageFlatShape> each)
{
    Node node{Node::Elements};
    node.children = std::move(each);
    return node;
}

void write(BitStream& stream, const DeltaMessageFlatShape& shape, DeltaMessage* fallback)
{
    DeltaMessage* message = stream.getMessage();
    for (const Node& node : shape)
        switch (node.type)
        {
        case Node::Int:
            stream.writeInt(16, node.value);
            break;
        case Node::ReliableInt:
            stream.writeInt(16, node.value, true);
            break;
        case Node::Float:
            stream.writeFloat(static_cast<float>(node.value) * 0.5f);
            break;
        case Node::Text:
            stream.writeString(node.value == 0 ? "Hill Troll" : "Cave Troll " + std::to_string(node.value));
            break;
        case Node::IntList:
            stream.writeIntList(std::vector<int32_t>(3, node.value));
            break;
        case Node::Nested:
            message->beginChild(node.present, node.withFallback ? fallback : nullptr);
            if (node.present)
                write(stream, node.children[0], fallback);
            message->endChild();
            break;
        case Node::Elements:
            stream.writeInt(8, static_cast<int32_t>(node.children.size()));
            for (std::size_t e = 0; e < node.children.size(); ++e)
            {
                message->beginElement(static_cast<int32_t>(e));
                write(stream, node.children[e], fallback);
                message->endChild();
            }
            break;
        }
}

struct DeltaMessageFlatWritten
{
    std::vector<uint8_t> bytes;
    int32_t bits = 0;
    std::unique_ptr<DeltaMessage> message;
};

// Writes a datagram on the stream, emptied first. With treeForm the message is inspected before it
// is written: it is recorded again in the tree form.
void writeOn(BitStream& stream, DeltaMessage* reference, const DeltaMessageFlatShape& shape, int32_t sequence, int32_t acknowledged,
             DeltaMessage* fallback, bool treeForm)
{
    stream.reset();
    stream.setBitPacked(true);
    stream.setMessageSequence(sequence);
    stream.setAcknowledgedSequence(acknowledged);
    stream.beginMessageWrite(reference, true);
    write(stream, shape, fallback);
    stream.setMessageMode(false);
    if (treeForm)
        stream.getMessage()->entryCount();
    stream.getMessage()->writeEntries();
}

DeltaMessageFlatWritten deltaMessageFlatRecord(DeltaMessage* reference, const DeltaMessageFlatShape& shape, int32_t sequence, int32_t acknowledged,
               DeltaMessage* fallback = nullptr, bool treeForm = false)
{
    BitStream stream;
    writeOn(stream, reference, shape, sequence, acknowledged, fallback, treeForm);
    DeltaMessageFlatWritten result;
    result.bytes.assign(stream.data(), stream.data() + stream.size());
    result.bits = stream.getBitCount();
    result.message = stream.takeMessage();
    return result;
}

// Kind, change flag, sequence of change and number of every entry, depth-first.
void deltaMessageFlatDescribe(const DeltaMessage& message, std::string& out)
{
    out += "{" + std::to_string(message.countChanged());
    for (int32_t i = 0; i < message.entryCount(); ++i)
    {
        const DeltaEntry& entry = message.entry(i);
        out += " " + std::to_string(static_cast<int>(entry.kind)) + (message.isChanged(i) ? "*" : ".") +
               std::to_string(entry.changedInSequence) + "/" + std::to_string(entry.count);
    }
    for (int32_t k = 0; k < message.childCount(); ++k)
        deltaMessageFlatDescribe(*message.child(k), out);
    out += "}";
}

std::string described(const DeltaMessage& message)
{
    std::string out;
    deltaMessageFlatDescribe(message, out);
    return out;
}

DeltaMessageFlatShape creature(int32_t health, int32_t slot, int32_t effects)
{
    std::vector<DeltaMessageFlatShape> list;
    for (int32_t e = 0; e < effects; ++e)
        list.push_back({value(12 + e), Node{Node::Float, 5}});
    return {value(4711), Node{Node::ReliableInt, health}, Node{Node::Text, 0},
            nested({value(9000), value(slot), value(9002)}), elements(list), value(7)};
}

struct ShapeCase
{
    const char* name;
    DeltaMessageFlatShape before;
    DeltaMessageFlatShape after;
};

class DeltaMessageFlatTest : public ::testing::TestWithParam<ShapeCase>
{
protected:
    void SetUp() override { g_messagePool = &pool; }
    void TearDown() override { g_messagePool = nullptr; }
    MessagePool pool;
};

// The same datagram written flat against the reference in the flat form, and recorded in the tree
// form against the reference in the tree form (an inspected message takes the tree form); then
// the flat form against the reference in the tree form.
TEST_P(DeltaMessageFlatTest, WritesWhatTheTreeFormWrites)
{
    const ShapeCase& c = GetParam();
    DeltaMessageFlatWritten fallback = deltaMessageFlatRecord(nullptr, {value(1), value(2)}, 1, 0);
    fallback.message->entryCount();
    for (int32_t acknowledged : {4, 5})
    {
        DeltaMessageFlatWritten flatReference = deltaMessageFlatRecord(nullptr, c.before, 5, 3, fallback.message.get());
        DeltaMessageFlatWritten treeReference = deltaMessageFlatRecord(nullptr, c.before, 5, 3, fallback.message.get());
        ASSERT_EQ(flatReference.bytes, treeReference.bytes);
        treeReference.message->entryCount();

        DeltaMessageFlatWritten flat = deltaMessageFlatRecord(flatReference.message.get(), c.after, 6, acknowledged, fallback.message.get());
        DeltaMessageFlatWritten tree = deltaMessageFlatRecord(treeReference.message.get(), c.after, 6, acknowledged, fallback.message.get(), true);
        DeltaMessageFlatWritten flatOnTree = deltaMessageFlatRecord(treeReference.message.get(), c.after, 6, acknowledged, fallback.message.get());
        EXPECT_EQ(flat.bits, tree.bits) << c.name;
        EXPECT_EQ(flat.bytes, tree.bytes) << c.name;
        EXPECT_EQ(flatOnTree.bytes, tree.bytes) << c.name;
        EXPECT_EQ(described(*flat.message), described(*tree.message)) << c.name;
        EXPECT_EQ(described(*flatOnTree.message), described(*tree.message)) << c.name;

        // And the next datagram, against those.
        DeltaMessageFlatWritten flatNext = deltaMessageFlatRecord(flat.message.get(), c.before, 7, 6, fallback.message.get());
        DeltaMessageFlatWritten treeNext = deltaMessageFlatRecord(tree.message.get(), c.before, 7, 6, fallback.message.get(), true);
        DeltaMessageFlatWritten flatOnTreeNext = deltaMessageFlatRecord(flatOnTree.message.get(), c.before, 7, 6, fallback.message.get());
        EXPECT_EQ(flatNext.bytes, treeNext.bytes) << c.name;
        EXPECT_EQ(flatOnTreeNext.bytes, treeNext.bytes) << c.name;
        EXPECT_EQ(described(*flatNext.message), described(*treeNext.message)) << c.name;
    }
}

// A stream reused for a chain's datagrams keeps its message object through each reset: whether the
// datagram before was dropped flat or in the tree form, the next one recorded on that object writes
// and holds what one recorded on a new stream does.
TEST_P(DeltaMessageFlatTest, AReusedStreamsMessageRecordsAsANewOne)
{
    const ShapeCase& c = GetParam();
    DeltaMessageFlatWritten fallback = deltaMessageFlatRecord(nullptr, {value(1), value(2)}, 1, 0);
    DeltaMessageFlatWritten reference = deltaMessageFlatRecord(nullptr, c.before, 5, 3, fallback.message.get());
    BitStream reused;
    for (bool droppedInTreeForm : {false, true, false})
        for (int32_t acknowledged : {4, 5})
        {
            writeOn(reused, reference.message.get(), c.after, 6, acknowledged, fallback.message.get(), droppedInTreeForm);
            writeOn(reused, reference.message.get(), c.after, 6, acknowledged, fallback.message.get(), false);
            const DeltaMessageFlatWritten fresh = deltaMessageFlatRecord(reference.message.get(), c.after, 6, acknowledged, fallback.message.get());
            EXPECT_EQ(std::vector<uint8_t>(reused.data(), reused.data() + reused.size()), fresh.bytes) << c.name;
            EXPECT_EQ(reused.getBitCount(), fresh.bits) << c.name;
            EXPECT_EQ(described(*reused.getMessage()), described(*fresh.message)) << c.name;
        }
}

// A writer keeps the flat layout of a reference in the tree form for its next datagram. A reference
// recorded again in place (the same object, other contents) is laid out again: the writer writes
// and holds what a new stream does against it. So is one recorded again flat in place, once or
// twice (compared as it stands meanwhile), and then taken into the tree form with other contents
// than it was laid out with.
TEST_P(DeltaMessageFlatTest, AReferenceRecordedAgainInPlaceIsLaidOutAgain)
{
    const ShapeCase& c = GetParam();
    DeltaMessageFlatWritten fallback = deltaMessageFlatRecord(nullptr, {value(1), value(2)}, 1, 0);
    BitStream referenceStream;
    BitStream writer;
    const DeltaMessage* firstReference = nullptr;
    // Each recording of the reference: its shape, and whether it is recorded in the tree form.
    const std::vector<std::pair<const DeltaMessageFlatShape*, bool>> recordings = {
        {&c.before, true}, {&c.after, true},  {&c.before, true}, {&c.before, true},
        {&c.after, false}, {&c.before, false}, {&c.after, true}};
    for (const auto& [shape, treeForm] : recordings)
    {
        writeOn(referenceStream, nullptr, *shape, 5, 3, fallback.message.get(), treeForm);
        DeltaMessage* reference = referenceStream.getMessage();
        if (!firstReference)
            firstReference = reference;
        ASSERT_EQ(reference, firstReference) << c.name; // the same object each time
        writeOn(writer, reference, c.after, 6, 4, fallback.message.get(), false);
        const DeltaMessageFlatWritten fresh = deltaMessageFlatRecord(reference, c.after, 6, 4, fallback.message.get());
        EXPECT_EQ(std::vector<uint8_t>(writer.data(), writer.data() + writer.size()), fresh.bytes) << c.name;
        EXPECT_EQ(writer.getBitCount(), fresh.bits) << c.name;
        EXPECT_EQ(described(*writer.getMessage()), described(*fresh.message)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DeltaMessageFlatTest,
    ::testing::Values(
        ShapeCase{"unchanged", creature(340, 9001, 3), creature(340, 9001, 3)},
        ShapeCase{"root value", creature(340, 9001, 3), creature(339, 9001, 3)},
        // The only change is the root's last value, after the unchanged children: its flag sits
        // past their runs.
        ShapeCase{"root value after the children", creature(340, 9001, 3),
                  {value(4711), Node{Node::ReliableInt, 340}, Node{Node::Text, 0}, nested({value(9000), value(9001), value(9002)}),
                   elements({{value(12), Node{Node::Float, 5}}, {value(13), Node{Node::Float, 5}}, {value(14), Node{Node::Float, 5}}}),
                   value(8)}},
        ShapeCase{"nested value", creature(340, 9001, 3), creature(340, 77, 3)},
        ShapeCase{"element value", creature(340, 9001, 3),
                  {value(4711), Node{Node::ReliableInt, 340}, Node{Node::Text, 0}, nested({value(9000), value(9001), value(9002)}),
                   elements({{value(12), Node{Node::Float, 5}}, {value(13), Node{Node::Float, 6}}, {value(14), Node{Node::Float, 5}}}),
                   value(7)}},
        ShapeCase{"fewer elements", creature(340, 9001, 3), creature(340, 9001, 1)},
        ShapeCase{"more elements", creature(340, 9001, 1), creature(340, 9001, 3)},
        ShapeCase{"no elements, then a child", {elements({{value(1)}, {value(2)}}), nested({value(5)}, true, true)},
                  {elements({}), nested({value(5)}, true, true)}},
        ShapeCase{"child appears", {value(1), nested({value(2)}, false, true), value(3)},
                  {value(1), nested({value(2)}, true, true), value(3)}},
        ShapeCase{"child goes", {value(1), nested({value(2)}), value(3)}, {value(1), nested({value(2)}, false), value(3)}},
        ShapeCase{"a value where a child was", {value(1), nested({value(2), value(3)}), value(4)},
                  {value(1), value(2), value(3), value(4)}},
        // The nested message lands on a nested one inside the reference's element, which it
        // agrees with; the tree form compares it with the fallback.
        ShapeCase{"a value where a child was, then a child with a fallback",
                  {elements({{nested({value(2)})}}), value(7), nested({value(5)})},
                  {elements({}), value(9), nested({value(5)}, true, true)}},
        ShapeCase{"a child where a value was", {value(1), value(2), value(3)}, {value(1), nested({value(2)}), value(3)}},
        // A value where the reference's first child was, and then a child that agrees with the
        // reference's second one at its place: the tree form compares it with the first.
        ShapeCase{"a value where a child was, then a child of the same run",
                  {nested({value(1)}), nested({value(2)}), value(3)}, {value(5), value(1), nested({value(2)}), value(3)}},
        ShapeCase{"a value where a child was, then an element of the same run",
                  {nested({value(1)}), elements({{value(2)}})}, {value(7), value(1), elements({{value(2)}})}},
        // A change deep inside settled children, inside an element and beside it.
        ShapeCase{"a change two children deep, then more",
                  {elements({{nested({value(1)}), value(2)}, {value(3)}}), value(4)},
                  {elements({{nested({value(9)}), value(2)}, {value(3)}}), value(4)}},
        // Of the same length in all as the reference, and with as many children: only the runs
        // tell the layouts apart.
        ShapeCase{"a child one longer, the message one shorter", {nested({value(1)}), value(2), value(3)},
                  {nested({value(1), value(5)}), value(2)}},
        ShapeCase{"a value where a child was, of the same length", {value(1), nested({value(2)}), value(3)},
                  {value(1), value(5), value(2), value(3)}},
        ShapeCase{"longer child", {nested({value(1)}), value(2)}, {nested({value(1), value(5)}), value(2)}},
        // The entries outgrow their storage inside a child opened settled, twice: the storage moves
        // while the child is open.
        ShapeCase{"a child that outgrows the entries' storage", {nested({nested({value(1)})}), value(2)},
                  {nested({nested({value(1)}), value(3), value(4), value(5), value(6), value(7), value(8),
                           value(9), value(10), value(11), value(12), value(13), value(14), value(15),
                           value(16), value(17), value(18), value(19), value(20)}),
                   value(2)}},
        ShapeCase{"shorter message", {value(1), value(2), nested({value(3)})}, {value(1), value(2)}},
        ShapeCase{"longer message", {value(1), nested({value(3)})}, {value(1), nested({value(3)}), value(4)}},
        ShapeCase{"deep change", {nested({nested({elements({{value(1), nested({value(2)})}})})})},
                  {nested({nested({elements({{value(1), nested({value(9)})}})})})}},
        ShapeCase{"text in a child", {nested({Node{Node::Text, 1}})}, {nested({Node{Node::Text, 2}})}},
        ShapeCase{"list in a child", {nested({value(1), Node{Node::IntList, 4}})}, {nested({value(1), Node{Node::IntList, 5}})}},
        ShapeCase{"reliable unchanged", {Node{Node::ReliableInt, 5}, nested({Node{Node::ReliableInt, 6}})},
                  {Node{Node::ReliableInt, 5}, nested({Node{Node::ReliableInt, 6}})}},
        // The first difference is the last value of the last element, after every other value and
        // child unchanged.
        ShapeCase{"last value of the last element", creature(340, 9001, 3),
                  {value(4711), Node{Node::ReliableInt, 340}, Node{Node::Text, 0}, nested({value(9000), value(9001), value(9002)}),
                   elements({{value(12), Node{Node::Float, 5}}, {value(13), Node{Node::Float, 5}}, {value(14), Node{Node::Float, 7}}}),
                   value(7)}},
        ShapeCase{"a child after unchanged elements", {elements({{value(1)}, {value(2)}}), nested({value(3), value(4)})},
                  {elements({{value(1)}, {value(2)}}), nested({value(3), value(5)})}},
        // A list after unchanged children: the recording so far is recorded again in the tree form.
        ShapeCase{"a list after unchanged children", {nested({value(1)}), elements({{value(2)}}), Node{Node::IntList, 4}},
                  {nested({value(1)}), elements({{value(2)}}), Node{Node::IntList, 5}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
        std::string name;
        for (const char* at = info.param.name; *at; ++at)
            name += (*at >= 'a' && *at <= 'z') || (*at >= 'A' && *at <= 'Z') ? *at : '_';
        return name;
    });

// A datagram with a list is recorded in the tree form, and so is one whose nested message is
// compared with a baseline. Once the layout holds again, the chain is flat (its entries are its
// whole tree), writing what the tree form writes.
TEST(DeltaMessageFlatChainTest, AChainIsFlatAgainAfterATreeFormDatagram)
{
    MessagePool pool;
    g_messagePool = &pool;
    DeltaMessageFlatWritten baseline = deltaMessageFlatRecord(nullptr, {value(9000), value(9001), value(9002)}, 1, 0);
    const DeltaMessageFlatShape withList = {value(4711), Node{Node::IntList, 3}, nested({value(9000), value(5), value(9002)}, true, true)};
    const DeltaMessageFlatShape withFallback = {value(1), nested({value(9000), value(5), value(9002)}, true, true)};
    for (const DeltaMessageFlatShape& first : {withList, withFallback})
    {
        DeltaMessageFlatWritten treeForm = deltaMessageFlatRecord(nullptr, first, 2, 1, baseline.message.get());
        ASSERT_LT(treeForm.message->storedEntryCount(), 5u);

        // The layout changes here (no list, no fallback compared), then holds.
        DeltaMessageFlatWritten second = deltaMessageFlatRecord(treeForm.message.get(), creature(340, 9001, 3), 3, 2, baseline.message.get());
        DeltaMessageFlatWritten third = deltaMessageFlatRecord(second.message.get(), creature(339, 9001, 3), 4, 3, baseline.message.get());
        DeltaMessageFlatWritten secondInTreeForm =
            deltaMessageFlatRecord(treeForm.message.get(), creature(340, 9001, 3), 3, 2, baseline.message.get(), true);
        DeltaMessageFlatWritten thirdInTreeForm =
            deltaMessageFlatRecord(secondInTreeForm.message.get(), creature(339, 9001, 3), 4, 3, baseline.message.get(), true);
        EXPECT_EQ(third.message->storedEntryCount(), 18u); // 9 of the root, 3 nested, 2 in each element
        EXPECT_EQ(third.bytes, thirdInTreeForm.bytes);
        EXPECT_EQ(third.bits, thirdInTreeForm.bits);
        EXPECT_EQ(described(*third.message), described(*thirdInTreeForm.message));
    }
    g_messagePool = nullptr;
}

// A message kept as the next reference outlives the one it was written against: it serves as a
// reference, is read against and inspected without reaching the message that is gone.
TEST(DeltaMessageFlatLifetimeTest, AKeptMessageOutlivesItsReference)
{
    MessagePool pool;
    g_messagePool = &pool;
    DeltaMessageFlatWritten first = deltaMessageFlatRecord(nullptr, creature(340, 9001, 3), 1, 0);
    DeltaMessageFlatWritten second = deltaMessageFlatRecord(first.message.get(), creature(339, 9001, 2), 2, 1);
    first.message.reset();

    DeltaMessageFlatWritten third = deltaMessageFlatRecord(second.message.get(), creature(338, 9001, 2), 3, 2);
    DeltaMessageFlatWritten fourth = deltaMessageFlatRecord(second.message.get(), creature(338, 9001, 3), 3, 2);
    EXPECT_EQ(described(*third.message).substr(0, 2), "{1");
    EXPECT_GT(fourth.bits, third.bits);
    third.message.reset();
    fourth.message.reset();
    second.message.reset();
    g_messagePool = nullptr;
}

// The layout kept of a reference in the tree form is looked at again message by message, or by its
// root alone while nothing else can change the tree: a reference whose nested message or element
// alone was recorded again in place (the root's entries as they were) is laid out again, and the
// writer writes what a new stream writes against it, however the child was reached: handed out
// after the layout was kept or before, or as the reference of a child of a message recorded
// against the reference in the tree form. (Inside the nested message an element, or a nested
// message, which its closing does not look up in the reference.)
TEST(DeltaMessageFlatLayoutTest, AChildRecordedAgainInPlaceIsLaidOutAgain)
{
    MessagePool pool;
    g_messagePool = &pool;
    const DeltaMessageFlatShape shapes[] = {{value(1), nested({value(2), elements({{value(3)}})}), value(4)},
                                            {value(1), nested({value(2), nested({value(3)})}), value(4)}};
    enum class Reached
    {
        AfterTheLayout,
        BeforeTheLayout,
        AsAnotherChildsReference,
    };
    for (const DeltaMessageFlatShape& shape : shapes)
    for (Reached reached : {Reached::AfterTheLayout, Reached::BeforeTheLayout, Reached::AsAnotherChildsReference})
        // The nested message, then the child inside it, each recorded again with as many entries.
        for (int32_t depth : {1, 2})
        {
            const std::string name = std::to_string(&shape - shapes) + "/" + std::to_string(static_cast<int>(reached)) +
                                     "/" + std::to_string(depth);
            BitStream referenceStream;
            writeOn(referenceStream, nullptr, shape, 5, 3, nullptr, true);
            DeltaMessage* reference = referenceStream.getMessage();
            auto childOf = [depth](DeltaMessage* root) {
                return depth == 1 ? root->child(0) : root->child(0)->child(0);
            };
            DeltaMessage* inPlace = nullptr;
            BitStream other;
            if (reached == Reached::BeforeTheLayout)
                inPlace = childOf(reference);
            else if (reached == Reached::AsAnotherChildsReference)
            {
                writeOn(other, reference, shape, 6, 5, nullptr, true);
                inPlace = childOf(other.getMessage())->getReference();
            }
            BitStream writer;
            writeOn(writer, reference, shape, 6, 5, nullptr, false);
            ASSERT_EQ(writer.getBitCount(), 1) << name; // unchanged: the layout is kept from here on
            writeOn(writer, reference, shape, 6, 5, nullptr, false);
            ASSERT_EQ(writer.getBitCount(), 1) << name;

            if (reached == Reached::AfterTheLayout)
                inPlace = childOf(reference);
            ASSERT_NE(inPlace, nullptr) << name;
            const int32_t count = inPlace->entryCount();
            inPlace->clearForReuse();
            for (int32_t i = 0; i < count; ++i)
                inPlace->addInt(77 + i, 16, true, false);
            writeOn(writer, reference, shape, 6, 5, nullptr, false);
            const DeltaMessageFlatWritten fresh = deltaMessageFlatRecord(reference, shape, 6, 5);
            EXPECT_GT(fresh.bits, 1) << name;
            EXPECT_EQ(std::vector<uint8_t>(writer.data(), writer.data() + writer.size()), fresh.bytes) << name;
            EXPECT_EQ(writer.getBitCount(), fresh.bits) << name;
        }
    g_messagePool = nullptr;
}

// A child taken as a writer's reference is laid out as the root of its own tree: a child of it
// reached after the layout and recorded again in place lays it out again.
TEST(DeltaMessageFlatLayoutTest, AChildAsTheReferenceIsLaidOutAgainWhenItsChildChanges)
{
    MessagePool pool;
    g_messagePool = &pool;
    const DeltaMessageFlatShape inner = {value(2), nested({value(3), value(5)})};
    BitStream referenceStream;
    writeOn(referenceStream, nullptr, {value(1), nested(inner), value(4)}, 5, 3, nullptr, true);
    DeltaMessage* reference = referenceStream.getMessage()->child(0);
    BitStream writer;
    for (int32_t again = 0; again < 2; ++again)
    {
        writeOn(writer, reference, inner, 6, 5, nullptr, false);
        ASSERT_EQ(writer.getBitCount(), 1) << again;
    }
    DeltaMessage* inPlace = reference->child(0);
    inPlace->clearForReuse();
    inPlace->addInt(77, 16, true, false);
    inPlace->addInt(78, 16, true, false);
    writeOn(writer, reference, inner, 6, 5, nullptr, false);
    const DeltaMessageFlatWritten fresh = deltaMessageFlatRecord(reference, inner, 6, 5);
    EXPECT_GT(fresh.bits, 1);
    EXPECT_EQ(std::vector<uint8_t>(writer.data(), writer.data() + writer.size()), fresh.bytes);
    EXPECT_EQ(writer.getBitCount(), fresh.bits);
    g_messagePool = nullptr;
}
}

// The same reference set again while children of a flat recording are open (which takes a flat
// reference into the tree form): the open children close where they opened, and the datagram is
// what one recorded without it writes, the inner value unchanged or changed.
TEST(DeltaMessageFlatRelinkTest, TheSameReferenceSetAgainWithChildrenOpen)
{
    MessagePool pool;
    g_messagePool = &pool;
    // The record: an int, a nested child holding an int and an element with the inner int, an int
    // after each closing.
    auto record = [](BitStream& s, DeltaMessage* reference, int32_t inner, bool setAgain) {
        s.setBitPacked(true);
        s.beginMessageWrite(reference, true);
        DeltaMessage* m = s.getMessage();
        s.writeInt(8, 1);
        m->beginChild(true, nullptr);
        s.writeInt(8, 2);
        m->beginElement(0);
        if (setAgain)
            m->setReference(reference);
        s.writeInt(8, inner);
        m->endChild();
        s.writeInt(8, 3);
        m->endChild();
        s.writeInt(8, 4);
        s.setMessageMode(false);
        m->writeEntries();
    };
    auto write = [&record](DeltaMessage* reference, int32_t inner, bool setAgain) {
        BitStream s;
        record(s, reference, inner, setAgain);
        return std::vector<uint8_t>(s.data(), s.data() + s.size());
    };
    for (int32_t inner : {5, 6})
    {
        BitStream first;
        std::unique_ptr<DeltaMessage> reference;
        std::unique_ptr<DeltaMessage> sameReference;
        for (std::unique_ptr<DeltaMessage>* kept : {&reference, &sameReference})
        {
            first.reset();
            record(first, nullptr, 5, false);
            *kept = first.takeMessage();
        }
        EXPECT_EQ(write(reference.get(), inner, true), write(sameReference.get(), inner, false)) << inner;
    }
    g_messagePool = nullptr;
}
