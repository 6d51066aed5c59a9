// Cost of a window's controls coming and going by name: 10,000 named children added to a
// tree attached to a paint manager (which registers every name) and removed again (each
// removal takes the control's names out of the manager), against making and deleting the
// same named controls with no tree at all. Both in this run; the figure is their ratio, and
// it stays flat as the count grows when removal is linear.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchReport.h"

#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/window/PaintManagerUI.h"

using SkinUI::CButtonUI;
using SkinUI::CContainerUI;
using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;

namespace {

CButtonUI* NamedButton(int i) {
  wchar_t name[32];
  swprintf(name, 32, L"control%d", i);
  CButtonUI* button = new CButtonUI;
  button->SetName(name);
  return button;
}

// Without a tree: the objects alone.
double Alone(int count) {
  const double start = bench::Seconds();
  std::vector<CControlUI*> controls;
  controls.reserve(count);
  for (int i = 0; i < count; ++i) controls.push_back(NamedButton(i));
  for (CControlUI* control : controls) delete control;
  return bench::Seconds() - start;
}

// In a tree: every name registered on the way in and taken out on the way out.
double InATree(int count) {
  const double start = bench::Seconds();
  CPaintManagerUI manager;
  CContainerUI* root = new CContainerUI;
  manager.AttachDialog(root);
  root->SetDelayedDestroy(false);
  for (int i = 0; i < count; ++i) root->Add(NamedButton(i));
  while (root->GetCount() > 0) root->RemoveAt(root->GetCount() - 1);
  return bench::Seconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = bench::Quick(argc, argv);
  const int count = quick ? 200 : 10000;
  const int rounds = quick ? 1 : 5;
  std::vector<double> alone, tree;
  for (int round = 0; round < rounds; ++round) {
    alone.push_back(Alone(count));
    tree.push_back(InATree(count));
  }
  bench::Report("10,000 named controls added to a tree and removed (vs made and deleted alone)",
                bench::Median(tree) * 1e3, bench::Median(alone) * 1e3, "ms", "<=3");
  return 0;
}
