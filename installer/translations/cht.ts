<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_TW">
<context>
    <name>MainWindow</name>
    <message>
        <source>安装完成
程序正在启动中。。。</source>
        <translation>安裝完成
程式正在啟動中。。。</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>安装尚未完成，确实要退出安装?</source>
        <translation>安裝尚未完成，確定要結束安裝?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>安装未完成</source>
        <translation>安裝未完成</translation>
    </message>
</context>
<context>
    <name>ZVBackgroundWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ZVInstallSteps</name>
    <message>
        <source>无法放置卸载程序 %1。</source>
        <translation>無法放置解除安裝程式 %1。</translation>
    </message>
    <message>
        <source>无法写入 %1。</source>
        <translation>無法寫入 %1。</translation>
    </message>
    <message>
        <source>无法替换 %1：那里有一个文件夹。</source>
        <translation>無法取代 %1：那裡有一個資料夾。</translation>
    </message>
    <message>
        <source>无法将 %1 改名为 %2。</source>
        <translation>無法將 %1 改名為 %2。</translation>
    </message>
    <message>
        <source>无法在 %1 中记录安装。</source>
        <translation>無法在 %1 中記錄安裝。</translation>
    </message>
    <message>
        <source>缺少系统库 %1（由 Debian 软件包 %2 提供）。</source>
        <translation>缺少系統程式庫 %1（由 Debian 套件 %2 提供）。</translation>
    </message>
    <message>
        <source>安装这些软件包后即可使用本程序：sudo apt-get install %1</source>
        <translation>安裝這些套件後即可使用本程式：sudo apt-get install %1</translation>
    </message>
    <message>
        <source>%1 没有启动：它需要上面的系统库。</source>
        <translation>%1 沒有啟動：它需要上面的系統程式庫。</translation>
    </message>
    <message>
        <source>%1 不存在或不可执行。</source>
        <translation>%1 不存在或無法執行。</translation>
    </message>
    <message>
        <source>无法启动 %1。</source>
        <translation>無法啟動 %1。</translation>
    </message>
</context>
<context>
    <name>ZVOptionWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>安装路径:</source>
        <translation>安裝路徑:</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>安装语言:</source>
        <translation>安裝語言:</translation>
    </message>
    <message>
        <source>立即安装</source>
        <translation>立即安裝</translation>
    </message>
    <message>
        <source>安装包出错!即将退出。</source>
        <translation>安裝套件出錯!即將結束。</translation>
    </message>
    <message>
        <source>阅读并同意</source>
        <translation>閱讀並同意</translation>
    </message>
    <message>
        <source>软件许可协议</source>
        <translation>軟體授權協議</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>安装路径“%1”是一个文件，不是文件夹。
请选择一个文件夹。</source>
        <translation>安裝路徑「%1」是一個檔案，不是資料夾。
請選擇一個資料夾。</translation>
    </message>
    <message>
        <source>安装路径“%1”不可用。
请选择一个新的文件夹，不要选择根目录、主目录或系统文件夹。</source>
        <translation>安裝路徑「%1」無法使用。
請選擇一個新的資料夾，不要選擇根目錄、主目錄或系統資料夾。</translation>
    </message>
    <message>
        <source>没有找到安装包，无法安装。
请重新下载安装程序。</source>
        <translation>沒有找到安裝套件，無法安裝。
請重新下載安裝程式。</translation>
    </message>
    <message>
        <source>检测到 %1 正在运行，是否关闭 %1 并继续安装</source>
        <translation>偵測到 %1 正在執行，是否關閉 %1 並繼續安裝</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>无法关闭 %1，安装已取消。</source>
        <translation>無法關閉 %1，安裝已取消。</translation>
    </message>
    <message>
        <source>
条目：%1</source>
        <translation>
項目：%1</translation>
    </message>
    <message>
        <source>没有找到安装包。</source>
        <translation>沒有找到安裝套件。</translation>
    </message>
    <message>
        <source>安装包已损坏，请重新下载安装程序。</source>
        <translation>安裝套件已損壞，請重新下載安裝程式。</translation>
    </message>
    <message>
        <source>无法写入安装路径（没有权限或磁盘已满），请选择其他文件夹。</source>
        <translation>無法寫入安裝路徑（沒有權限或磁碟已滿），請選擇其他資料夾。</translation>
    </message>
    <message>
        <source>无法完成安装文件的复制。</source>
        <translation>無法完成安裝檔案的複製。</translation>
    </message>
    <message>
        <source>安装包中有不安全的条目，已拒绝安装。</source>
        <translation>安裝套件中有不安全的項目，已拒絕安裝。</translation>
    </message>
    <message>
        <source>安装失败，安装路径中的文件可能已部分更改，请重新安装。
%1
(%2)</source>
        <translation>安裝失敗，安裝路徑中的檔案可能已部分更動，請重新安裝。
%1
(%2)</translation>
    </message>
    <message>
        <source>安装失败，原有文件未被改动。
%1
(%2)</source>
        <translation>安裝失敗，原有檔案未被更動。
%1
(%2)</translation>
    </message>
    <message>
        <source>Zorvan数控（占位）</source>
        <translation>Zorvan數控（佔位）</translation>
    </message>
    <message>
        <source>无法解压 script.zip，安装程序即将退出。
(%1)</source>
        <translation>無法解壓縮 script.zip，安裝程式即將結束。
(%1)</translation>
    </message>
    <message>
        <source>无法生成安装包，无法安装。
(%1)</source>
        <translation>無法產生安裝套件，無法安裝。
(%1)</translation>
    </message>
</context>
<context>
    <name>ZVUninstall</name>
    <message>
        <source>卸载</source>
        <translation>解除安裝</translation>
    </message>
    <message>
        <source>没有找到 %1 的安装记录，无法卸载。</source>
        <translation>找不到 %1 的安裝記錄，無法解除安裝。</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>检测到 %1 正在运行，是否关闭 %1 并继续卸载</source>
        <translation>偵測到 %1 正在執行，是否關閉 %1 並繼續解除安裝</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>无法关闭 %1，卸载已取消。</source>
        <translation>無法關閉 %1，已取消解除安裝。</translation>
    </message>
    <message>
        <source>%1 已卸载。</source>
        <translation>%1 已解除安裝。</translation>
    </message>
    <message>
        <source>……（另有 %1 项）</source>
        <translation>……（另有 %1 項）</translation>
    </message>
    <message>
        <source>确定要卸载 %1 吗？
将删除 %2 中安装的文件，以及桌面和应用程序菜单中的快捷方式。</source>
        <translation>確定要解除安裝 %1 嗎？
將刪除 %2 中安裝的檔案，以及桌面和應用程式選單中的捷徑。</translation>
    </message>
    <message>
        <source>%1 已卸载。以下内容不是安装时添加的、安装后被修改过或无法删除，已保留：
%2</source>
        <translation>%1 已解除安裝。以下內容不是安裝時加入的、安裝後被修改過或無法刪除，已保留：
%2</translation>
    </message>
</context>
<context>
    <name>dkWidget</name>
    <message>
        <source>Zorvan数控软件许可使用协议</source>
        <translation>Zorvan數控軟體授權使用協議</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>拒絕</translation>
    </message>
    <message>
        <source>同意</source>
        <translation>同意</translation>
    </message>
    <message>
        <source>&lt;h3&gt;【占位文本】软件许可使用协议&lt;/h3&gt;&lt;p&gt;本页为占位文本：正式的许可协议正文由软件制造商提供，发布前替换。&lt;/p&gt;&lt;p&gt;1. 本软件仅授权在用户自己的车间网络中安装和使用。&lt;/p&gt;&lt;p&gt;2. 未经许可，不得对本软件进行出租、出售或再分发。&lt;/p&gt;&lt;p&gt;3. 本软件按现状提供；制造商对使用本软件造成的间接损失不承担责任。&lt;/p&gt;&lt;p&gt;4. 安装即表示您已阅读并同意本协议的全部条款。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;【佔位文字】軟體授權使用協議&lt;/h3&gt;&lt;p&gt;本頁為佔位文字：正式的授權協議正文由軟體製造商提供，發佈前替換。&lt;/p&gt;&lt;p&gt;1. 本軟體僅授權在使用者自己的車間網路中安裝和使用。&lt;/p&gt;&lt;p&gt;2. 未經許可，不得對本軟體進行出租、出售或再散佈。&lt;/p&gt;&lt;p&gt;3. 本軟體按現狀提供；製造商對使用本軟體造成的間接損失不承擔責任。&lt;/p&gt;&lt;p&gt;4. 安裝即表示您已閱讀並同意本協議的全部條款。&lt;/p&gt;</translation>
    </message>
</context>
</TS>