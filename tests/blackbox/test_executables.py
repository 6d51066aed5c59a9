"""The built executables: architecture, subsystem and the resources they carry."""
import os
import unittest

import harness as h

IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_MACHINE_AMD64 = 0x8664
PE32, PE32PLUS = 0x10B, 0x20B
GUI = 2


class ExecutablesTest(unittest.TestCase):
    def test_release_client_is_a_32_bit_gui_executable(self):
        self.assertEqual(h.pe_info(h.CLIENT32), (IMAGE_FILE_MACHINE_I386, PE32, GUI))

    def test_test_client_is_its_64_bit_twin(self):
        self.assertEqual(h.pe_info(h.CLIENT64), (IMAGE_FILE_MACHINE_AMD64, PE32PLUS, GUI))

    def test_both_carry_the_client_resources(self):
        wanted = {('XML', '104'), ('14', '103'), ('4', '105'), ('24', '1'), ('16', '1')}
        for exe in (h.CLIENT32, h.CLIENT64):
            with self.subTest(exe=exe):
                self.assertLessEqual(wanted, h.resources(exe))

    def test_configuration_resource_is_the_shipped_document(self):
        import subprocess
        doc = subprocess.run(['wrestool', '-x', '--raw', '--type=XML', '--name=104', h.CLIENT32],
                             capture_output=True, check=True).stdout
        with open(os.path.join(h.SOURCE, 'resources', 'config.xml'), 'rb') as f:
            self.assertEqual(doc, f.read())

    def test_the_manifest_asks_for_per_monitor_scaling_with_fallbacks(self):
        import subprocess
        import xml.etree.ElementTree as ET
        for exe in (h.CLIENT32, h.CLIENT64):
            with self.subTest(exe=exe):
                raw = subprocess.run(['wrestool', '-x', '--raw', '--type=24', '--name=1', exe],
                                     capture_output=True, check=True).stdout
                root = ET.fromstring(raw)
                settings = {}
                for element in root.iter():
                    if element.tag.endswith('}dpiAware') or element.tag.endswith('}dpiAwareness'):
                        settings[element.tag] = element.text.strip()
                # Per-monitor v2 where the system knows it, then per-monitor (Windows 10 1607,
                # 8.1), then the system's scale (Windows 7 reads "true/pm" as "true").
                self.assertEqual(settings, {
                    '{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness': 'PerMonitorV2, PerMonitor',
                    '{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware': 'true/pm',
                })

    def test_tray_menu_holds_the_two_commands(self):
        import subprocess
        raw = subprocess.run(['wrestool', '-x', '--raw', '--type=4', '--name=105', h.CLIENT32],
                             capture_output=True, check=True).stdout
        text = raw.decode('utf-16-le', 'replace')
        self.assertIn('显示游戏界面', text)
        self.assertIn('退出游戏', text)
        # Each command's identifier stands just before its text.
        self.assertIn((40006).to_bytes(2, 'little') + '显示游戏界面'.encode('utf-16-le'), raw)
        self.assertIn((40007).to_bytes(2, 'little') + '退出游戏'.encode('utf-16-le'), raw)


if __name__ == '__main__':
    unittest.main()
