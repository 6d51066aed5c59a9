// Cost of a window's controls coming and going by name: 10,000 named children added to a
// tree attached to a paint manager (which registers every name) and removed again (each
// removal takes the control's names out of the manager), against making and deleting the
// same named controls with no tree at all. Both in this run; the figure is their ratio, and
// it stays flat as the count grows when removal is linear.
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <vector>

#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/window/PaintManagerUI.h"

using SkinUI::CButtonUI;
using SkinUI::CContainerUI;
using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;

namespace {

double Seconds() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

CButtonUI* NamedButton(int i) {
  wchar_t name[32];
  swprintf(name, 32, L"control%d", i);
  CButtonUI* button = new CButtonUI;
  button->SetName(name);
  return button;
}

// Without a tree: the objects alone.
double Alone(int count) {
  const double start = Seconds();
  std::vector<CControlUI*> controls;
  controls.reserve(count);
  for (int i = 0; i < count; ++i) controls.push_back(NamedButton(i));
  for (CControlUI* control : controls) delete control;
  return Seconds() - start;
}

// In a tree: every name registered on the way in and taken out on the way out.
double InATree(int count) {
  const double start = Seconds();
  CPaintManagerUI manager;
  CContainerUI* root = new CContainerUI;
  manager.AttachDialog(root);
  root->SetDelayedDestroy(false);
  for (int i = 0; i < count; ++i) root->Add(NamedButton(i));
  while (root->GetCount() > 0) root->RemoveAt(root->GetCount() - 1);
  return Seconds() - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? atoi(argv[2]) : 5;
  std::vector<double> alone, tree;
  for (int round = 0; round < rounds; ++round) {
    alone.push_back(Alone(count));
    tree.push_back(InATree(count));
  }
  const double baseline = Median(alone), ours = Median(tree);
  printf("%d named controls, median of %d rounds\n", count, rounds);
  printf("made and deleted alone           %8.3f ms  (baseline)\n", baseline * 1e3);
  printf("added to a tree and removed      %8.3f ms  ratio %.2f\n", ours * 1e3, ours / baseline);
  return 0;
}
