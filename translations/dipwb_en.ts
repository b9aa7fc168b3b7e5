<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Form2</source>
        <translation>About</translation>
    </message>
    <message>
        <source>DIP Workbench %1</source>
        <translation>DIP Workbench %1</translation>
    </message>
    <message>
        <source>数字图像处理课程工作台</source>
        <translation>Image processing course workbench</translation>
    </message>
    <message>
        <source>Qt 6 · C++20 版</source>
        <translation>Qt 6 · C++20 edition</translation>
    </message>
</context>
<context>
    <name>CommandMessages</name>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1：请先进行频域变换！</source>
        <translation>%1: run a frequency transform first</translation>
    </message>
    <message>
        <source>非线性变换没有改变图像：参数需满足 c &gt; 1、b &gt; 0、d &gt; 0。</source>
        <translation>The nonlinear transform left the picture unchanged: it needs c &gt; 1, b &gt; 0 and d &gt; 0.</translation>
    </message>
    <message>
        <source>%1：处理后的图像是空的（%2 x %3 像素）</source>
        <translation>%1: the processed picture is empty (%2 x %3 pixels)</translation>
    </message>
    <message>
        <source>结果图像是空的（%1 x %2 像素），不能作为原图。</source>
        <translation>The result is empty (%1 x %2 pixels) and cannot become the opened picture.</translation>
    </message>
    <message>
        <source>没有可以撤销的步骤。</source>
        <translation>There is nothing to undo.</translation>
    </message>
    <message>
        <source>没有可以重做的步骤。</source>
        <translation>There is nothing to redo.</translation>
    </message>
    <message>
        <source>无法重新执行步骤 %1</source>
        <translation>The step %1 could not be run again</translation>
    </message>
    <message>
        <source>引号中的路径缺少结束的引号</source>
        <translation>unterminated quoted path</translation>
    </message>
    <message>
        <source>这一行含有 NUL 字符</source>
        <translation>the line holds a NUL character</translation>
    </message>
    <message>
        <source>未知命令“%1”</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1：缺少目标（%2）</source>
        <translation>%1: missing target (%2)</translation>
    </message>
    <message>
        <source>%1：未知目标“%2”（可用：%3）</source>
        <translation>%1: unknown target &apos;%2&apos; (%3)</translation>
    </message>
    <message>
        <source>%1：缺少路径</source>
        <translation>%1: missing path</translation>
    </message>
    <message>
        <source>%1：多余的参数“%2”</source>
        <translation>%1: unexpected argument &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1：未知参数“%2”</source>
        <translation>%1: unknown parameter &apos;%2&apos;</translation>
    </message>
    <message>
        <source>%1：参数 %2 给了两次</source>
        <translation>%1: parameter %2 given twice</translation>
    </message>
    <message>
        <source>%1：%2：%3 只能是 %4</source>
        <translation>%1: %2: %3 must be %4</translation>
    </message>
    <message>
        <source>%1：%2：“%3”不是整数</source>
        <translation>%1: %2: &apos;%3&apos; is not an integer</translation>
    </message>
    <message>
        <source>%1：%2：超出 32 位整数的范围</source>
        <translation>%1: %2: beyond the 32-bit range</translation>
    </message>
    <message>
        <source>%1：%2：%3 必须在 %4..%5 之间</source>
        <translation>%1: %2: %3 must lie in %4..%5</translation>
    </message>
    <message>
        <source>%1：%2=%3 大于 %4=%5</source>
        <translation>%1: %2=%3 lies above %4=%5</translation>
    </message>
    <message>
        <source>无法创建文件夹“%1”：%2</source>
        <translation>cannot make the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法创建“%1”：%2</source>
        <translation>cannot create &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>在“%1”中找不到空闲的会话文件名</source>
        <translation>cannot find a free name for the session file in &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法写入“%1”：%2</source>
        <translation>cannot write to &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>无法保存“%1”：这里不能写 %2 文件</source>
        <translation>Cannot save &quot;%1&quot;: %2 files cannot be written here</translation>
    </message>
</context>
<context>
    <name>FileMessages</name>
    <message>
        <source>红色</source>
        <translation>red</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>green</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>路径中有一部分不是文件夹</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>符号链接层数太多</source>
        <translation>too many levels of symbolic links</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>文件超过了允许的大小</source>
        <translation>the file exceeds the allowed size</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>系统错误 %1（%2）</source>
        <translation>system error %1 (%2)</translation>
    </message>
    <message>
        <source>这是文件夹，不是文件</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>这不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>文件太大，不可能是至多 1024 x 1024 像素的图像（%1 字节）</source>
        <translation>the file is too large to be a picture of at most 1024 x 1024 pixels (%1 bytes)</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>不是本程序能读取的图像文件</source>
        <translation>it is not a picture file the workbench can read</translation>
    </message>
    <message>
        <source>无法解码这个 %1 图像（%2）</source>
        <translation>the %1 picture cannot be decoded (%2)</translation>
    </message>
    <message>
        <source>图像是空的</source>
        <translation>the picture is empty</translation>
    </message>
    <message>
        <source>图像太大（%1 x %2 像素；至多 %3 x %3）</source>
        <translation>the picture is too large (%1 x %2 pixels; at most %3 x %3)</translation>
    </message>
    <message>
        <source>要保存的图像是空的（%1 x %2 像素）</source>
        <translation>the picture to save is empty (%1 x %2 pixels)</translation>
    </message>
    <message>
        <source>文件太短，容不下位图文件头</source>
        <translation>the file is too short for a bitmap header</translation>
    </message>
    <message>
        <source>不是 Windows 位图（没有“BM”标志）</source>
        <translation>not a Windows bitmap (no &quot;BM&quot; signature)</translation>
    </message>
    <message>
        <source>不支持 %1 字节的位图信息头</source>
        <translation>unsupported bitmap header size of %1 bytes</translation>
    </message>
    <message>
        <source>位图信息头不完整</source>
        <translation>truncated bitmap header</translation>
    </message>
    <message>
        <source>位平面数为 %1；位图只有 1 个</source>
        <translation>the planes field is %1; a bitmap has 1</translation>
    </message>
    <message>
        <source>宽度 %1 无效</source>
        <translation>invalid width %1</translation>
    </message>
    <message>
        <source>高度 0 无效</source>
        <translation>invalid height 0</translation>
    </message>
    <message>
        <source>不支持每像素 %1 位的位深度</source>
        <translation>unsupported bit depth of %1 bits per pixel</translation>
    </message>
    <message>
        <source>不支持 Huffman 压缩的 OS/2 位图</source>
        <translation>Huffman-compressed OS/2 bitmaps are not supported</translation>
    </message>
    <message>
        <source>不支持 RLE24 压缩的 OS/2 位图</source>
        <translation>RLE24-compressed OS/2 bitmaps are not supported</translation>
    </message>
    <message>
        <source>RLE%1 压缩却是每像素 %2 位</source>
        <translation>RLE%1 compression with %2 bits per pixel</translation>
    </message>
    <message>
        <source>位域像素为 %1 位（只有 16 位或 32 位）</source>
        <translation>bit-field pixels of %1 bits (only 16 or 32 exist)</translation>
    </message>
    <message>
        <source>不支持内嵌 JPEG 图像的位图</source>
        <translation>bitmaps with an embedded JPEG picture are not supported</translation>
    </message>
    <message>
        <source>不支持内嵌 PNG 图像的位图</source>
        <translation>bitmaps with an embedded PNG picture are not supported</translation>
    </message>
    <message>
        <source>未知的压缩方式 %1</source>
        <translation>unknown compression method %1</translation>
    </message>
    <message>
        <source>不支持内嵌颜色配置文件的位图</source>
        <translation>bitmaps with an embedded colour profile are not supported</translation>
    </message>
    <message>
        <source>RLE 压缩的位图不能自上而下存放</source>
        <translation>an RLE-compressed bitmap cannot be stored top-down</translation>
    </message>
    <message>
        <source>像素密度 %1 x %2 像素/米不合理</source>
        <translation>implausible pixel density of %1 x %2 pixels per metre</translation>
    </message>
    <message>
        <source>像素数据偏移 %1 落在文件头内</source>
        <translation>the pixel data offset %1 lies inside the header</translation>
    </message>
    <message>
        <source>像素数据不完整（像素数据偏移 %1 位于 %2 字节的文件末尾或之后）</source>
        <translation>truncated pixel data (the pixel data offset %1 lies at or past the end of the %2-byte file)</translation>
    </message>
    <message>
        <source>像素数据不完整（文件头声明 %1 字节，文件只有 %2 字节）</source>
        <translation>truncated pixel data (the header declares %1 bytes, the file holds %2)</translation>
    </message>
    <message>
        <source>颜色掩码不完整</source>
        <translation>truncated colour masks</translation>
    </message>
    <message>
        <source>%1位域掩码为空</source>
        <translation>the %1 bit-field mask is empty</translation>
    </message>
    <message>
        <source>%1位域掩码 %2 超过 16 位</source>
        <translation>the %1 bit-field mask %2 is wider than 16 bits</translation>
    </message>
    <message>
        <source>%1位域掩码 %2 不连续</source>
        <translation>the %1 bit-field mask %2 is not contiguous</translation>
    </message>
    <message>
        <source>像素数据偏移 %1 落在调色板内</source>
        <translation>the pixel data offset %1 lies inside the colour table</translation>
    </message>
    <message>
        <source>%1 种颜色的调色板放不进像素数据之前</source>
        <translation>the colour table of %1 colours does not fit before the pixel data</translation>
    </message>
    <message>
        <source>调色板索引 %1 超出 %2 色的调色板</source>
        <translation>palette index %1 beyond a %2-colour palette</translation>
    </message>
    <message>
        <source>像素数据不完整（各行需要 %1 字节，文件只有 %2 字节）</source>
        <translation>truncated pixel data (the rows need %1 bytes, the file holds %2)</translation>
    </message>
    <message>
        <source>RLE 数据超出最后一行</source>
        <translation>RLE data past the last row</translation>
    </message>
    <message>
        <source>RLE 游程超出行尾</source>
        <translation>RLE run past the end of a row</translation>
    </message>
    <message>
        <source>RLE 数据不完整（没有图像结束码）</source>
        <translation>truncated RLE data (no end-of-picture code)</translation>
    </message>
    <message>
        <source>RLE 位移超出图像范围</source>
        <translation>RLE delta past the end of the picture</translation>
    </message>
    <message>
        <source>未知原因</source>
        <translation>unknown reason</translation>
    </message>
    <message>
        <source>图像太大</source>
        <translation>Picture too large</translation>
    </message>
    <message>
        <source>无法打开“%1”：%2</source>
        <translation>Cannot open &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法保存“%1”：%2</source>
        <translation>Cannot save &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹“%1”：%2</source>
        <translation>cannot create the folder &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹“%1”：已有同名的文件</source>
        <translation>cannot create the folder &quot;%1&quot;: a file of that name is in the way</translation>
    </message>
    <message>
        <source>无法创建文件夹“%1”：“%2”是文件，不是文件夹</source>
        <translation>cannot create the folder &quot;%1&quot;: &quot;%2&quot; is a file, not a folder</translation>
    </message>
    <message>
        <source>图像太大，无法缩小读入（%1 x %2 像素；至多 %3 像素）</source>
        <translation>picture too large to reduce (%1 x %2 pixels; at most %3 pixels)</translation>
    </message>
    <message>
        <source>不能写入“%1”文件（只能保存为 .bmp、.png、.jpg 和 .jpeg）</source>
        <translation>cannot write &quot;%1&quot; files (saving writes .bmp, .png, .jpg and .jpeg)</translation>
    </message>
    <message>
        <source>无法解码这个图像（%1）</source>
        <translation>the picture cannot be decoded (%1)</translation>
    </message>
    <message>
        <source>文件在图像完整之前就结束了</source>
        <translation>the file ends before the picture does</translation>
    </message>
    <message>
        <source>文件在 %1 图像完整之前就结束了</source>
        <translation>the file ends before the %1 picture does</translation>
    </message>
    <message>
        <source>图像数据已损坏（%1）</source>
        <translation>the picture&apos;s data is damaged (%1)</translation>
    </message>
    <message>
        <source>%1 图像的数据已损坏（%2）</source>
        <translation>the %1 picture&apos;s data is damaged (%2)</translation>
    </message>
    <message>
        <source>符号链接“%1”绕成了循环</source>
        <translation>the symbolic link &quot;%1&quot; leads round in a loop</translation>
    </message>
    <message>
        <source>符号链接“%1”指向的文件夹“%2”不存在</source>
        <translation>the symbolic link &quot;%1&quot; leads into &quot;%2&quot;, a folder that does not exist</translation>
    </message>
</context>
<context>
    <name>FrequencyFilterDialog</name>
    <message>
        <source>Form12</source>
        <translation>Frequency filter</translation>
    </message>
    <message>
        <source>选择滤波器</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>参数D0:</source>
        <translation>D0:</translation>
    </message>
    <message>
        <source>参数D1(仅用于TLPF):</source>
        <translation>D1 (TLPF only):</translation>
    </message>
    <message>
        <source>参数n</source>
        <translation>n:</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>平滑</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>锐化</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>自角点</source>
        <translation>From the corner</translation>
    </message>
    <message>
        <source>自中心</source>
        <translation>From the centre</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FrequencyPseudoColourDialog</name>
    <message>
        <source>Form11</source>
        <translation>Frequency pseudo-colour</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>Low-pass</translation>
    </message>
    <message>
        <source>带通</source>
        <translation>Band-pass</translation>
    </message>
    <message>
        <source>高通</source>
        <translation>High-pass</translation>
    </message>
    <message>
        <source>red filter</source>
        <translation>red filter</translation>
    </message>
    <message>
        <source>green filter</source>
        <translation>green filter</translation>
    </message>
    <message>
        <source>blue filter</source>
        <translation>blue filter</translation>
    </message>
    <message>
        <source>进行变换</source>
        <translation>Transform</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>自角点</source>
        <translation>From the corner</translation>
    </message>
    <message>
        <source>自中心</source>
        <translation>From the centre</translation>
    </message>
    <message>
        <source>D 自中心量起
M = √(w² + h²) / 2
M/4 = %1
3M/4 = %2</source>
        <translation>D from the centre
M = √(w² + h²) / 2
M/4 = %1
3M/4 = %2</translation>
    </message>
    <message>
        <source>D 自角点量起
M = √(w² + h²)
M/4 = %1
3M/4 = %2</source>
        <translation>D from the corner
M = √(w² + h²)
M/4 = %1
3M/4 = %2</translation>
    </message>
</context>
<context>
    <name>FrequencyViewWindow</name>
    <message>
        <source>保存视图</source>
        <translation>Save view</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>频谱视图</source>
        <translation>Spectrum view</translation>
    </message>
    <message>
        <source>FFT 频谱</source>
        <translation>FFT spectrum</translation>
    </message>
    <message>
        <source>DCT / Walsh 系数</source>
        <translation>DCT / Walsh coefficients</translation>
    </message>
    <message>
        <source>对数幅度 ln(1+|F|)</source>
        <translation>Log magnitude ln(1+|F|)</translation>
    </message>
    <message>
        <source>幅度 |F|</source>
        <translation>Magnitude |F|</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>实部</source>
        <translation>Real part</translation>
    </message>
    <message>
        <source>虚部</source>
        <translation>Imaginary part</translation>
    </message>
    <message>
        <source>红</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>三通道</source>
        <translation>All three</translation>
    </message>
    <message>
        <source>适应窗口</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Centred</translation>
    </message>
    <message>
        <source>保存视图…</source>
        <translation>Save view…</translation>
    </message>
    <message>
        <source>没有系数：请先进行 DCT 或 Walsh 变换（之后未执行其他操作）。</source>
        <translation>No coefficients: run DCT or Walsh first (with no other operation after it).</translation>
    </message>
    <message>
        <source>没有频谱：请先进行 FFT。</source>
        <translation>No spectrum: run FFT first.</translation>
    </message>
    <message>
        <source>DCT 系数</source>
        <translation>DCT coefficients</translation>
    </message>
    <message>
        <source>Walsh 系数</source>
        <translation>Walsh coefficients</translation>
    </message>
    <message>
        <source>，%1 × %2，</source>
        <translation>, %1 × %2, </translation>
    </message>
    <message>
        <source>居中：(0, 0) 在中间</source>
        <translation>centred: (0, 0) in the middle</translation>
    </message>
    <message>
        <source>按存储顺序：(0, 0) 在左上角</source>
        <translation>in storage order: (0, 0) at the top left</translation>
    </message>
    <message>
        <source>按存储顺序</source>
        <translation>Storage order</translation>
    </message>
    <message>
        <source>%1
上端 %2
下端 %3</source>
        <translation>%1
top %2
bottom %3</translation>
    </message>
    <message>
        <source>u = %1, v = %2, D = %3</source>
        <translation>u = %1, v = %2, D = %3</translation>
    </message>
    <message>
        <source>%1：实部 %2，虚部 %3，|F| %4，相位 %5°</source>
        <translation>%1: real %2, imaginary %3, |F| %4, phase %5°</translation>
    </message>
    <message>
        <source>复制图像</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>保存的频谱属于先前的图像（%1 × %2 块），当前图像的块是 %3 × %4：请重新进行 FFT。</source>
        <translation>The kept spectrum belongs to an earlier picture (a %1 × %2 block); the current picture&apos;s block is %3 × %4: run the FFT again.</translation>
    </message>
    <message>
        <source>u = %1, v = %2, D 自角点 = %3, D 自中心 = %4</source>
        <translation>u = %1, v = %2, D from the corner = %3, D from the centre = %4</translation>
    </message>
</context>
<context>
    <name>GradientDialog</name>
    <message>
        <source>设定参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>增强图像方式</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>方法一</source>
        <translation>Rule 1</translation>
    </message>
    <message>
        <source>方法二</source>
        <translation>Rule 2</translation>
    </message>
    <message>
        <source>方法三</source>
        <translation>Rule 3</translation>
    </message>
    <message>
        <source>方法四</source>
        <translation>Rule 4</translation>
    </message>
    <message>
        <source>方法五</source>
        <translation>Rule 5</translation>
    </message>
    <message>
        <source>选择梯度法</source>
        <translation>Gradient operator</translation>
    </message>
    <message>
        <source>水平垂直法</source>
        <translation>Horizontal-vertical</translation>
    </message>
    <message>
        <source>罗伯特</source>
        <translation>Roberts</translation>
    </message>
    <message>
        <source>参数T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>参数Lg</source>
        <translation>Lg</translation>
    </message>
    <message>
        <source>参数Lb</source>
        <translation>Lb</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>GridWindow</name>
    <message>
        <source>Form9</source>
        <translation>Picture data</translation>
    </message>
    <message>
        <source>变换前的图像数据</source>
        <translation>Data before the transform</translation>
    </message>
    <message>
        <source>变换后的图像数据</source>
        <translation>Data after the transform</translation>
    </message>
    <message>
        <source>红</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>Blue</translation>
    </message>
</context>
<context>
    <name>HistogramWindow</name>
    <message>
        <source>Form8</source>
        <translation>Histograms</translation>
    </message>
    <message>
        <source>原图灰度分布</source>
        <translation>Gray levels of the original</translation>
    </message>
    <message>
        <source>处理后的灰度分布</source>
        <translation>Gray levels of the result</translation>
    </message>
    <message>
        <source>red</source>
        <translation>red</translation>
    </message>
    <message>
        <source>green</source>
        <translation>green</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>3d</source>
        <translation>3d</translation>
    </message>
    <message>
        <source>保存直方图</source>
        <translation>Save histogram</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>复制此图表</source>
        <translation>Copy this chart</translation>
    </message>
    <message>
        <source>将此图表保存为 PNG…</source>
        <translation>Save this chart as PNG…</translation>
    </message>
    <message>
        <source>无法保存“%1”：直方图只保存为 PNG 图像（.png），不能保存为 .%2</source>
        <translation>Cannot save &quot;%1&quot;: a histogram is saved as a PNG picture (.png), not as .%2</translation>
    </message>
    <message>
        <source>复制图表</source>
        <translation>Copy charts</translation>
    </message>
    <message>
        <source>保存为 PNG…</source>
        <translation>Save as PNG…</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>保存为脚本</source>
        <translation>Save as script</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>保存为脚本…</source>
        <translation>Save as script…</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>本次会话未被记录到文件：%1</source>
        <translation>This session is not recorded to a file: %1</translation>
    </message>
    <message>
        <source>会话文件：%1</source>
        <translation>Session file: %1</translation>
    </message>
    <message>
        <source>已撤销，可重做</source>
        <translation>Undone; can be redone</translation>
    </message>
    <message>
        <source>脚本 (*.dipwb)</source>
        <translation>Scripts (*.dipwb)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>会话文件“%1”只记录了此前的命令，已停止写入：%2</source>
        <translation>The session file “%1” holds only the commands before it could no longer be written: %2</translation>
    </message>
</context>
<context>
    <name>LaplacianDialog</name>
    <message>
        <source>设定参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>选择处理结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LinearMapDialog</name>
    <message>
        <source>线性变换</source>
        <translation>Linear transform</translation>
    </message>
    <message>
        <source>参数a:</source>
        <translation>a:</translation>
    </message>
    <message>
        <source>参数b:</source>
        <translation>b:</translation>
    </message>
    <message>
        <source>参数c</source>
        <translation>c:</translation>
    </message>
    <message>
        <source>参数d</source>
        <translation>d:</translation>
    </message>
    <message>
        <source>设定参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>变换</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MagnifierWindow</name>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>放大倍数</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>原图（上方图框）</source>
        <translation>Source (upper box)</translation>
    </message>
    <message>
        <source>结果（下方图框）</source>
        <translation>Result (lower box)</translation>
    </message>
    <message>
        <source>%1 的像素 (%2, %3)</source>
        <translation>Pixel (%2, %3) of the %1</translation>
    </message>
    <message>
        <source>上方图框</source>
        <translation>upper box</translation>
    </message>
    <message>
        <source>下方图框</source>
        <translation>lower box</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>三通道</source>
        <translation>All three</translation>
    </message>
    <message>
        <source>红</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>有的格子在此倍数下写不下它的数值：请在“数值”中选一个通道，或选更大的倍数。</source>
        <translation>Some cells cannot show their values at this zoom: choose one channel under “Values”, or a larger zoom.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Form1</source>
        <translation>DIP Workbench</translation>
    </message>
    <message>
        <source>打开bmp图像</source>
        <translation>Open BMP</translation>
    </message>
    <message>
        <source>运行脚本</source>
        <translation>Run script</translation>
    </message>
    <message>
        <source>保存处理后图像</source>
        <translation>Save result</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>FFT</source>
        <translation>FFT</translation>
    </message>
    <message>
        <source>IFFT</source>
        <translation>IFFT</translation>
    </message>
    <message>
        <source>DCT</source>
        <translation>DCT</translation>
    </message>
    <message>
        <source>IDCT</source>
        <translation>IDCT</translation>
    </message>
    <message>
        <source>WALh</source>
        <translation>WALh</translation>
    </message>
    <message>
        <source>IWALh</source>
        <translation>IWALh</translation>
    </message>
    <message>
        <source>去色</source>
        <translation>Desaturate</translation>
    </message>
    <message>
        <source>灰度级彩色变换</source>
        <translation>Pseudo-colour</translation>
    </message>
    <message>
        <source>频域伪色彩</source>
        <translation>Freq. colour</translation>
    </message>
    <message>
        <source>扩散</source>
        <translation>Diffuse</translation>
    </message>
    <message>
        <source>尺寸变换</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>频域数据</source>
        <translation>Freq. data</translation>
    </message>
    <message>
        <source>空间域数据</source>
        <translation>Pixel data</translation>
    </message>
    <message>
        <source>灰度线性变换</source>
        <translation>Linear gray</translation>
    </message>
    <message>
        <source>灰度非线性</source>
        <translation>Nonlinear</translation>
    </message>
    <message>
        <source>直方图均匀化</source>
        <translation>Equalize</translation>
    </message>
    <message>
        <source>原始直方图</source>
        <translation>Histogram</translation>
    </message>
    <message>
        <source>处理后直方图</source>
        <translation>Result histo.</translation>
    </message>
    <message>
        <source>平滑</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>锐化处理</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>锐化2</source>
        <translation>Sharpen 2</translation>
    </message>
    <message>
        <source>拉普拉斯预算</source>
        <translation>Laplacian</translation>
    </message>
    <message>
        <source>浮雕</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>频率法平滑锐化</source>
        <translation>Freq. filter</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>运行脚本…</source>
        <translation>Run script…</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于本软件</source>
        <translation>About</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>频谱视图</source>
        <translation>Spectrum view</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>历史</source>
        <translation>History</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>结果作为原图</source>
        <translation>Use result as source</translation>
    </message>
    <message>
        <source>语言 / Language</source>
        <translation>语言 / Language</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>所有图像 (%1)</source>
        <translation>All pictures (%1)</translation>
    </message>
    <message>
        <source>脚本“%1”第 %2 行：%3</source>
        <translation>Script &quot;%1&quot;, line %2: %3</translation>
    </message>
    <message>
        <source>正在运行脚本…</source>
        <translation>Running the script…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>命令 %1 / %2：%3</source>
        <translation>Command %1 / %2: %3</translation>
    </message>
    <message>
        <source>(%1, %2)
红 %3  绿 %4  蓝 %5</source>
        <translation>(%1, %2)
red %3  green %4  blue %5</translation>
    </message>
    <message>
        <source>(%1, %2)  u = %1, v = %2</source>
        <translation>(%1, %2)  u = %1, v = %2</translation>
    </message>
    <message>
        <source>红</source>
        <translation>red</translation>
    </message>
    <message>
        <source>绿</source>
        <translation>green</translation>
    </message>
    <message>
        <source>蓝</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>%1 %2 %3 %4i</source>
        <translation>%1 %2 %3 %4i</translation>
    </message>
    <message>
        <source>无法读取英文翻译文件“%1”。</source>
        <translation>Cannot read the English translation file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>无法打开“%1”：脚本太大（%2 字节；至多 %3 MiB）</source>
        <translation>Cannot open &quot;%1&quot;: script too large (%2 bytes; at most %3 MiB)</translation>
    </message>
    <message>
        <source>脚本“%1”在第一条命令之前停止，没有运行任何命令。</source>
        <translation>The script &quot;%1&quot; stopped before its first command; nothing ran.</translation>
    </message>
    <message>
        <source>脚本“%1”已停止：最后运行的是第 %2 行的 %3（%4 / %5 条命令）。</source>
        <translation>The script &quot;%1&quot; stopped after line %2, %3 (%4 of %5 commands ran).</translation>
    </message>
    <message>
        <source>脚本 (*.dipwb *.txt)</source>
        <translation>Scripts (*.dipwb *.txt)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>最近打开的文件</source>
        <translation>Open recent</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>复制结果图像</source>
        <translation>Copy result picture</translation>
    </message>
    <message>
        <source>BMP 图像 (*.bmp)</source>
        <translation>BMP pictures (*.bmp)</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>JPEG 图像 (*.jpg *.jpeg)</source>
        <translation>JPEG pictures (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>“%1”已不存在，已从最近打开的文件中移除。</source>
        <translation>&quot;%1&quot; no longer exists; it has been removed from the recent files.</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>图像太大</source>
        <translation>Picture too large</translation>
    </message>
    <message>
        <source>缩小后打开</source>
        <translation>Reduce and open</translation>
    </message>
    <message>
        <source>“%1”有 %2 x %3 像素，超过 1024 x 1024。
是否保持宽高比，按面积平均缩小为 %4 x %5 像素后打开？</source>
        <translation>&quot;%1&quot; has %2 x %3 pixels, more than 1024 x 1024.
Reduce it to %4 x %5 pixels by area averaging, keeping its shape, and open it?</translation>
    </message>
    <message>
        <source>正在缩小图像…</source>
        <translation>Reducing the picture…</translation>
    </message>
    <message>
        <source>打开图像</source>
        <translation>Open picture</translation>
    </message>
    <message>
        <source>会话文件不再写入：%1。此前的命令都已完整写入；此后的命令只记在“历史”窗口中，可用其中的“保存为脚本…”保存。</source>
        <translation>The session file is no longer written: %1. Every command before is in it, whole; from now on the commands are kept only in the History window, where “Save as script…” saves them.</translation>
    </message>
    <message>
        <source>列出当前块保留的频谱数值</source>
        <translation>Lists the kept spectrum of the current block</translation>
    </message>
    <message>
        <source>列出上方和下方图像的像素数值</source>
        <translation>Lists the pixel values of the upper and lower pictures</translation>
    </message>
    <message>
        <source>显示打开图像的直方图</source>
        <translation>Shows the opened picture's histogram</translation>
    </message>
    <message>
        <source>显示上一次结果的直方图</source>
        <translation>Shows the last result's histogram</translation>
    </message>
</context>
<context>
    <name>MemoryMessages</name>
    <message>
        <source>还差 %1 MiB；地址空间限制为 %2 KiB（ulimit -v）</source>
        <translation>%1 MiB more could not be had; the address space is limited to %2 KiB (ulimit -v)</translation>
    </message>
    <message>
        <source>系统无法再提供 %1 MiB</source>
        <translation>the system could not give %1 MiB more</translation>
    </message>
    <message>
        <source>地址空间限制为 %1 KiB（ulimit -v）</source>
        <translation>the address space is limited to %1 KiB (ulimit -v)</translation>
    </message>
    <message>
        <source>系统已没有可用的内存</source>
        <translation>the system has no more memory to give</translation>
    </message>
    <message>
        <source>内存不足（%1）：命令没有执行，图像和数据保持原样。</source>
        <translation>Out of memory (%1): the command did not run; the pictures and values are as they were.</translation>
    </message>
    <message>
        <source>内存不足（%1）</source>
        <translation>Out of memory (%1)</translation>
    </message>
    <message>
        <source>内存不足：撤销历史无法保留之前的步骤，它们已不能再撤销。</source>
        <translation>Out of memory: the undo history cannot keep the earlier steps; they can no longer be undone.</translation>
    </message>
</context>
<context>
    <name>NonlinearMapDialog</name>
    <message>
        <source>设定参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>参数a:</source>
        <translation>a:</translation>
    </message>
    <message>
        <source>参数b:</source>
        <translation>b:</translation>
    </message>
    <message>
        <source>参数c</source>
        <translation>c:</translation>
    </message>
    <message>
        <source>参数d</source>
        <translation>d:</translation>
    </message>
    <message>
        <source>非线性灰度变换参数设置</source>
        <translation>Nonlinear transform</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ResizeDialog</name>
    <message>
        <source>尺寸变换</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>参数宽a:</source>
        <translation>Width a:</translation>
    </message>
    <message>
        <source>参数高b:</source>
        <translation>Height b:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>StringGrid</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>TransferPanel</name>
    <message>
        <source>显示传递函数</source>
        <translation>Transfer function</translation>
    </message>
    <message>
        <source>传递函数 H(D)</source>
        <translation>Transfer function H(D)</translation>
    </message>
</context>
<context>
    <name>WarningBox</name>
    <message>
        <source>请先进行频域变换！</source>
        <translation>Run the transform first!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
