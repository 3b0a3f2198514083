/*
 * Implements reference-counted dom nodes: their memory from one size-class pool, freeing without
 * recursion, attribute and state changes, and child-list bookkeeping. Each child in children_ is a
 * raw pointer that carries one reference. Renumber keeps each child's nodeIndex_ equal to its
 * place among all children and each element's elementIndex_ equal to its place among element
 * children. Tree edits end in ChildrenChanged, which sets dirty bits that MarkUp carries toward
 * the root; attribute and state changes read the document's StyleFeatures to choose how much style
 * to invalidate.
 */
#include "html/dom/node.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

#include "base/size_class_pool.h"
#include "html/dom/document.h"

namespace kestrune::html::dom {
namespace {

// Nodes come and go by the hundred thousand when a big table is replaced: they are kept in a
// pool of their own sizes. Like the rest of the engine it serves the UI thread only. It lives
// until the process ends, so that nodes freed late (by statics) still have it.
base::SizeClassPool& NodeMemory() {
  // Made with new and never deleted, so no static destructor ever runs for the pool.
  static auto* pool = new base::SizeClassPool();
  return *pool;
}

bool Contains(const std::vector<Atom>& atoms, Atom atom) {
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

}  // namespace

void* AllocateNodeMemory(std::size_t size) { return NodeMemory().Allocate(size); }
void FreeNodeMemory(void* memory, std::size_t size) noexcept {
  NodeMemory().Deallocate(memory, size);
}

// Freed nodes form a singly linked list through nextDoomed_. Releasing a root whose two children
// only it holds pops the root, pushes both children as their counts reach zero, deletes the root,
// then frees each child in turn.
void Node::Release() {
  if (--refs_ > 0) return;
  // Nodes to free are chained in the place of their parent pointer, which they no longer
  // need: freeing a table of any size or depth takes no memory of its own.
  nextDoomed_ = nullptr;
  Node* doomed = this;
  while (doomed) {
    Node* node = doomed;
    // The next link is read before parent_ is cleared, since the two share storage in the union.
    doomed = node->nextDoomed_;
    node->parent_ = nullptr;
    if (node->isElement_) {
      auto* element = static_cast<Element*>(node);
      for (Node* child : element->children_) {
        if (--child->refs_ == 0) {
          child->nextDoomed_ = doomed;
          doomed = child;
        } else {
          child->parent_ = nullptr;
        }
      }
      element->children_.clear();
      delete element;
    } else {
      // A text node lives in a larger block made by placement new, so Destroy frees it with its
      // character length rather than delete.
      Text::Destroy(static_cast<Text*>(node));
    }
  }
}

void* Element::operator new(std::size_t size) { return AllocateNodeMemory(size); }
void Element::operator delete(void* memory, std::size_t size) { FreeNodeMemory(memory, size); }

Ref<Text> Text::Create(std::u16string_view text) {
  // The characters start at node + 1, so the object's size must keep them aligned. A text of 3
  // units takes sizeof(Text) + 6 bytes.
  static_assert(sizeof(Text) % alignof(char16_t) == 0);
  void* memory = AllocateNodeMemory(sizeof(Text) + text.size() * sizeof(char16_t));
  Text* node = ::new (memory) Text(text.size());
  std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(node + 1));
  return Ref<Text>(node);
}

void Text::Destroy(Text* text) {
  // Computed exactly as in Create, so the pool gets back the size it gave out.
  const std::size_t size = sizeof(Text) + text->length_ * sizeof(char16_t);
  text->~Text();
  FreeNodeMemory(text, size);
}

Ref<Element> Element::Create(Atom tag) { return Ref<Element>(new Element(tag)); }

const std::u16string* Element::Attr(Atom name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.name == name) return &attribute.value;
  }
  return nullptr;
}

void Element::TakeParsedAttributes(std::vector<Attribute>& attributes) {
  // With no attributes yet, the whole list moves in. Otherwise only names the element lacks are
  // appended, so attributes already present win over duplicates. No AttributeChanged is sent
  // either way.
  if (attributes_.empty()) {
    attributes_.assign(std::make_move_iterator(attributes.begin()),
                       std::make_move_iterator(attributes.end()));
  } else {
    for (Attribute& attribute : attributes) {
      if (!HasAttr(attribute.name)) attributes_.push_back(std::move(attribute));
    }
  }
  attributes.clear();
}

void Element::SetAttr(Atom name, std::u16string value) {
  for (Attribute& attribute : attributes_) {
    if (attribute.name == name) {
      // Setting the same value returns without any notice; a new name is appended at the end.
      if (attribute.value == value) return;
      attribute.value = std::move(value);
      AttributeChanged(name);
      return;
    }
  }
  attributes_.push_back({name, std::move(value)});
  AttributeChanged(name);
}

bool Element::RemoveAttr(Atom name) {
  auto found = std::find_if(attributes_.begin(), attributes_.end(),
                            [name](const Attribute& attribute) { return attribute.name == name; });
  if (found == attributes_.end()) return false;
  attributes_.erase(found);
  AttributeChanged(name);
  return true;
}

void Element::AttributeChanged(Atom name) {
  // A change to style drops the cached parsed inline style, so it is parsed again.
  if (name == kAtomStyle && rare_) rare_->parsedInlineStyle.reset();
  if (const Document* document = this->document()) {
    const StyleFeatures& features = document->features();
    // A name in attributesOutsideSubject restyles the whole subtree, starting from the parent when
    // the sheet has sibling combinators. A name used only in subject compounds, or style, restyles
    // this element alone. Paint is marked in every case.
    if (Contains(features.attributesOutsideSubject, name)) {
      (features.siblingCombinators && parent() ? parent() : this)->MarkStyleDirty(true);
    } else if (name == kAtomStyle || Contains(features.attributes, name)) {
      MarkStyleDirty(false);
    }
  }
  MarkPaintDirty();
}

void Element::SetState(std::uint32_t state) {
  // changed holds the flipped bits: going from 0b01 to 0b11 gives 0b10, and only that bit is
  // tested against the feature masks.
  const std::uint32_t changed = state_ ^ state;
  if (changed == 0) return;
  state_ = state;
  if (const Document* document = this->document()) {
    const StyleFeatures& features = document->features();
    if (changed & features.statesOutsideSubject) {
      (features.siblingCombinators && parent() ? parent() : this)->MarkStyleDirty(true);
    } else if (changed & features.states) {
      MarkStyleDirty(false);
    }
  }
  MarkPaintDirty();
}

Element* Element::ElementAt(std::size_t index) const {
  if (index >= elementCount()) return nullptr;
  // Without text children, the element index equals the node index; otherwise the children are
  // scanned for a matching elementIndex_.
  if (textChildren_ == 0) return static_cast<Element*>(children_[index]);
  for (Node* node : children_) {
    if (node->IsElement() && static_cast<Element*>(node)->elementIndex_ == index)
      return static_cast<Element*>(node);
  }
  return nullptr;
}

// A detached element's elementIndex_ may still hold its place under its last parent, so 0 is
// reported.
std::size_t Element::elementIndex() const { return parent() ? elementIndex_ : 0; }

// Counting text children keeps elementCount equal to the list size minus the texts. A new element
// child restyles its whole subtree because its matches depend on its new place.
void Element::Adopt(Node* child) {
  child->parent_ = this;
  if (!child->IsElement()) {
    ++textChildren_;
  } else {
    static_cast<Element*>(child)->MarkStyleDirty(true);
  }
}

// The numbering resumes after the nearest element before fromNode. For [text, div, text, span],
// renumbering from 2 finds div at element index 0, so span becomes element 1 at node 3.
void Element::Renumber(std::size_t fromNode) {
  std::uint32_t elements = 0;
  for (std::size_t back = fromNode; back > 0; --back) {
    Node* previous = children_[back - 1];
    if (previous->IsElement()) {
      elements = static_cast<Element*>(previous)->elementIndex_ + 1;
      break;
    }
  }
  for (std::size_t i = fromNode; i < children_.size(); ++i) {
    Node* node = children_[i];
    node->nodeIndex_ = static_cast<std::uint32_t>(i);
    if (node->IsElement()) static_cast<Element*>(node)->elementIndex_ = elements++;
  }
}

void Element::ChildrenChanged() {
  const Document* document = this->document();
  // Structural selectors and sibling combinators can match this element's children differently
  // once the list changes, so the whole subtree is restyled.
  if (document && (document->features().structural || document->features().siblingCombinators)) {
    MarkStyleDirty(true);
  }
  MarkLayoutDirty();
  MarkPaintDirty();
}

void Element::AppendChild(Ref<Node> child) { InsertNodeAt(children_.size(), std::move(child)); }

void Element::AppendChildren(std::vector<Ref<Node>>& nodes) {
  if (nodes.empty()) return;
  children_.reserve(children_.size() + nodes.size());
  // Numbered as they come; a node moved from this element itself renumbers from its old place.
  std::size_t renumberFrom = children_.size() + nodes.size();
  auto elements = static_cast<std::uint32_t>(elementCount());
  for (Ref<Node>& child : nodes) {
    if (!child) continue;
    if (Element* oldParent = child->parent()) {
      // RemoveChild renumbers at once, but `elements` was counted before that removal, so nodes
      // appended afterwards carry stale element indices until the Renumber at the end. The start
      // value of renumberFrom is never below the final size, so no renumbering happens without
      // such a move.
      if (oldParent == this) renumberFrom = std::min<std::size_t>(renumberFrom, child->nodeIndex_);
      oldParent->RemoveChild(child.get());
    }
    // The Ref's counted reference becomes the one held by the children_ slot.
    Node* node = child.Leak();
    node->nodeIndex_ = static_cast<std::uint32_t>(children_.size());
    if (node->IsElement()) static_cast<Element*>(node)->elementIndex_ = elements++;
    children_.push_back(node);
    Adopt(node);
  }
  nodes.clear();
  if (renumberFrom < children_.size()) Renumber(renumberFrom);
  ChildrenChanged();
}

void Element::InsertElementAt(std::size_t elementIndex, Ref<Node> child) {
  if (!child) return;
  // Moving within this element: take it out first so that the index means the final place.
  if (child->parent() == this) RemoveChild(child.get());
  std::size_t at = children_.size();
  if (elementIndex < elementCount()) at = ElementAt(elementIndex)->nodeIndex();
  InsertNodeAt(at, std::move(child));
}

void Element::InsertNodeAt(std::size_t nodeIndex, Ref<Node> child) {
  if (!child) return;
  if (Element* oldParent = child->parent()) oldParent->RemoveChild(child.get());
  // Clamped after any removal, because taking the child out of this element shifts the later
  // indices.
  nodeIndex = std::min(nodeIndex, children_.size());
  Node* node = child.Leak();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(nodeIndex), node);
  Adopt(node);
  Renumber(nodeIndex);
  ChildrenChanged();
}

Ref<Node> Element::RemoveChild(Node* child) {
  // The parent's reference moves into the returned Ref, so the child lives as long as the caller
  // keeps it. A node that is not this element's child gives an empty Ref. The removed node keeps
  // its old nodeIndex_.
  if (child == nullptr || child->parent_ != this) return {};
  const std::size_t at = child->nodeIndex_;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
  child->parent_ = nullptr;
  if (!child->IsElement()) --textChildren_;
  Renumber(at);
  ChildrenChanged();
  return Ref<Node>::Adopt(child);
}

std::vector<Ref<Node>> Element::RemoveAllChildren() {
  std::vector<Ref<Node>> removed;
  removed.reserve(children_.size());
  // Each child's reference moves into the result. No Renumber is needed because the list ends
  // empty.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    removed.push_back(Ref<Node>::Adopt(child));
  }
  children_.clear();
  textChildren_ = 0;
  ChildrenChanged();
  return removed;
}

void Element::ReorderElements(std::size_t first, const std::vector<Element*>& order) {
  std::vector<std::size_t> slots;
  // Takes the node positions of the first order.size() element children at or after `first`. For
  // children [a, t, b, c], first 1 and order {c, b}, the slots are 2 and 3, giving [a, t, c, b].
  // Too few slots, or a listed element that is not a child, leaves everything unchanged. Reference
  // counts stay as they were because only positions change.
  for (std::size_t i = 0; i < children_.size() && slots.size() < order.size(); ++i) {
    Node* node = children_[i];
    if (node->IsElement() && static_cast<Element*>(node)->elementIndex_ >= first)
      slots.push_back(i);
  }
  if (slots.size() != order.size()) return;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (order[k]->parent_ != this) return;
  }
  for (std::size_t k = 0; k < slots.size(); ++k) children_[slots[k]] = order[k];
  if (!slots.empty()) Renumber(slots.front());
  ChildrenChanged();
}

Document* Element::document() const {
  const Element* top = this;
  while (top->parent()) top = top->parent();
  return top->document_;
}

bool Element::IsAncestorOf(const Node* node) const {
  for (const Element* up = node ? node->parent() : nullptr; up; up = up->parent()) {
    if (up == this) return true;
  }
  return false;
}

void Element::MarkUp(std::uint16_t childBit) {
  // Stops at the first element that already has the bit, relying on its ancestors having it from
  // the earlier mark. Repeated marks under one subtree therefore stay short.
  for (Element* up = this; up && !(up->dirty_ & childBit); up = up->parent()) {
    up->dirty_ = static_cast<std::uint16_t>(up->dirty_ | childBit);
  }
}

void Element::MarkStyleDirty(bool subtree) {
  dirty_ = static_cast<std::uint16_t>(dirty_ | kStyleDirty | (subtree ? kSubtreeStyleDirty : 0));
  if (parent()) parent()->MarkUp(kChildStyleDirty);
}

void Element::MarkLayoutDirty() {
  dirty_ = static_cast<std::uint16_t>(dirty_ | kLayoutDirty);
  if (parent()) parent()->MarkUp(kChildLayoutDirty);
}

void Element::MarkPaintDirty() {
  dirty_ = static_cast<std::uint16_t>(dirty_ | kPaintDirty);
  if (parent()) parent()->MarkUp(kChildPaintDirty);
}

RareData& Element::rare() {
  // Made on first use; rareIfAny reads it without creating it.
  if (!rare_) rare_ = std::make_unique<RareData>();
  return *rare_;
}

namespace {

Element* FirstElementFrom(const Element& parent, std::size_t nodeIndex) {
  // An early return for text-only children skips scanning them.
  if (parent.elementCount() == 0) return nullptr;  // without touching its text nodes
  const auto& nodes = parent.nodes();
  for (std::size_t i = nodeIndex; i < nodes.size(); ++i) {
    if (nodes[i]->IsElement()) return static_cast<Element*>(nodes[i]);
  }
  return nullptr;
}

}  // namespace

// Document order: the first element child if any, else the next element sibling of current or of
// its nearest ancestor that has one, stopping at root so nothing outside its subtree is returned.
Element* NextElementInOrder(const Element* current, const Element* root) {
  if (Element* child = FirstElementFrom(*current, 0)) return child;
  for (const Element* e = current; e && e != root; e = e->parent()) {
    if (e->parent() == nullptr) return nullptr;
    if (Element* sibling = FirstElementFrom(*e->parent(), e->nodeIndex() + 1)) return sibling;
  }
  return nullptr;
}

std::u16string InnerText(const Element& element) {
  std::u16string text;
  // An explicit stack filled in reverse, so popping from the back visits children left to right
  // without recursion on deep trees.
  std::vector<const Node*> pending(element.nodes().rbegin(), element.nodes().rend());
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (!node->IsElement()) {
      text += static_cast<const Text*>(node)->text();
    } else {
      const auto& children = static_cast<const Element*>(node)->nodes();
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
  }
  return text;
}

}  // namespace kestrune::html::dom
