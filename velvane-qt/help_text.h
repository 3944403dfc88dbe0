#pragma once
// The help box's text around the configuration file's path, kept exactly as users have seen it.

namespace velvane {

inline constexpr const char* kHelpBeforePath =
    "\n\tUsge: \n\t\tvel-vane cfg-dir-name\n\t需要配置文件和2个图标！\n\t配置文件：";
inline constexpr const char* kHelpAfterPath =
    " 包含内容：\n\t{\n\t\t\"exec\":\"/full/path/to/prog\",\n\t\t\"args\":\"-name2 value1 -name2 "
    "value2 "
    "...\",\n\t\t\"envs\":\"Key1=Value1;Key2=Value2;...\",\n\t\t\"wd\":\"/path/to/work/"
    "dir\"\n\t}"
    "\n\t\"args\"、\"envs\"、\"wd\"可以省略。\n\t图标和配置文件在同一目录，分别是：\n\trun.png "
    "：代表正在运行\n\tstop.png ：代表停止状态";

}  // namespace velvane
