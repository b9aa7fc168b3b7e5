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
    <name>CompareWindow</name>
    <message>
        <source>对比视图</source>
        <translation>Compare view</translation>
    </message>
    <message>
        <source>第三窗格</source>
        <translation>Third pane</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Centred</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>适应窗口</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>演示模式（大字、深色背景）</source>
        <translation>Presentation (large text, dark background)</translation>
    </message>
    <message>
        <source>结果由缩放得到：各窗格按相对位置对应，十字线标在结果像素取自的原图像素上；各图仍以相同倍数、正方形像素显示。</source>
        <translation>The result is a resize: the panes link by relative position, and the crosshair marks the source pixel each result pixel was taken from; every picture still shows at the same zoom with square pixels.</translation>
    </message>
    <message>
        <source>原图直方图</source>
        <translation>Source histogram</translation>
    </message>
    <message>
        <source>结果直方图</source>
        <translation>Result histogram</translation>
    </message>
    <message>
        <source>原图：内置起始图像，%1 × %2</source>
        <translation>source: the built-in start picture, %1 x %2</translation>
    </message>
    <message>
        <source>原图：%1，%2 × %3</source>
        <translation>source: %1, %2 x %3</translation>
    </message>
    <message>
        <source>原图：接收的内置起始结果图像，%1 × %2</source>
        <translation>source: the built-in result picture, taken over, %1 x %2</translation>
    </message>
    <message>
        <source>原图：接收的结果（%1），%2 × %3</source>
        <translation>source: the result of %1, taken over, %2 x %3</translation>
    </message>
    <message>
        <source>结果：内置起始图像，%1 × %2</source>
        <translation>result: the built-in start picture, %1 x %2</translation>
    </message>
    <message>
        <source>结果来自：%1（空图像）</source>
        <translation>result of: %1 (an empty picture)</translation>
    </message>
    <message>
        <source>结果来自：%1（之前的原图）</source>
        <translation>result of: %1 (on an earlier source)</translation>
    </message>
    <message>
        <source>结果来自：%1</source>
        <translation>result of: %1</translation>
    </message>
    <message>
        <source>差值：没有结果图像</source>
        <translation>difference: there is no result picture</translation>
    </message>
    <message>
        <source>差值 |结果 − 原图|：两图处处相同</source>
        <translation>difference |result - source|: the pictures are the same everywhere</translation>
    </message>
    <message>
        <source>差值 |结果 − 原图| × 255/%1（最大差值 %1）</source>
        <translation>difference |result - source| x 255/%1 (largest difference %1)</translation>
    </message>
    <message>
        <source>没有频谱：请先进行 FFT。</source>
        <translation>No spectrum: run FFT first.</translation>
    </message>
    <message>
        <source>保存的频谱属于先前的图像：请重新进行 FFT。</source>
        <translation>The kept spectrum belongs to an earlier picture: run FFT again.</translation>
    </message>
    <message>
        <source>DCT 系数 ln(1+|c|)，%1 × %2</source>
        <translation>DCT coefficients ln(1+|c|), %1 x %2</translation>
    </message>
    <message>
        <source>Walsh 系数 ln(1+|c|)，%1 × %2</source>
        <translation>Walsh coefficients ln(1+|c|), %1 x %2</translation>
    </message>
    <message>
        <source>FFT 频谱 ln(1+|F|)，居中，%1 × %2</source>
        <translation>FFT spectrum ln(1+|F|), centred, %1 x %2</translation>
    </message>
    <message>
        <source>FFT 频谱 ln(1+|F|)，按存储顺序，%1 × %2</source>
        <translation>FFT spectrum ln(1+|F|), as stored, %1 x %2</translation>
    </message>
    <message>
        <source>原图 (%1, %2)  红 %3  绿 %4  蓝 %5</source>
        <translation>source (%1, %2)  red %3  green %4  blue %5</translation>
    </message>
    <message>
        <source>原图 —</source>
        <translation>source -</translation>
    </message>
    <message>
        <source>结果 (%1, %2)  红 %3  绿 %4  蓝 %5</source>
        <translation>result (%1, %2)  red %3  green %4  blue %5</translation>
    </message>
    <message>
        <source>结果 —</source>
        <translation>result -</translation>
    </message>
    <message>
        <source>差值 (%1, %2)  红 %3  绿 %4  蓝 %5</source>
        <translation>difference (%1, %2)  red %3  green %4  blue %5</translation>
    </message>
    <message>
        <source>差值 —</source>
        <translation>difference -</translation>
    </message>
    <message>
        <source>频谱 (%1, %2)  u = %3, v = %4  |F| 红 %5  绿 %6  蓝 %7</source>
        <translation>spectrum (%1, %2)  u = %3, v = %4  |F| red %5  green %6  blue %7</translation>
    </message>
    <message>
        <source>频谱 —</source>
        <translation>spectrum -</translation>
    </message>
    <message>
        <source>差值</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>Ctrl + 滚轮、+ 和 − 缩放；拖动平移</source>
        <translation>Ctrl + wheel, + and - zoom; drag to pan</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>预览：%1</source>
        <translation>Preview: %1</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>裁剪为原图</source>
        <translation>Crop to source</translation>
    </message>
    <message>
        <source>所选矩形成为新的原图（crop）</source>
        <translation>The selected rectangle becomes the new source (crop)</translation>
    </message>
    <message>
        <source>原图：裁剪（%1），%2 × %3</source>
        <translation>Source: cropped (%1), %2 × %3</translation>
    </message>
    <message>
        <source>线段</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>在任一窗格中拖动，画出的形状在所有窗格的同一位置显示：线段给出剖面图，矩形和椭圆给出区域统计</source>
        <translation>Drag in any pane; the shape shows at the same place in every pane: a line gives its profile, a rectangle or an ellipse its statistics</translation>
    </message>
    <message>
        <source>平移</source>
        <translation>Pan</translation>
    </message>
    <message>
        <source>总体，括号中依次为红、绿、蓝通道；PSNR 的峰值为 255；SSIM 用 11 × 11 高斯窗口（σ = 1.5）</source>
        <translation>Overall, then red, green and blue in brackets; PSNR with peak 255; SSIM with an 11 × 11 Gaussian window (σ = 1.5)</translation>
    </message>
    <message>
        <source>结果与原图：大小不同
MSE -
PSNR -
SSIM -</source>
        <translation>Result vs source: sizes differ
MSE -
PSNR -
SSIM -</translation>
    </message>
    <message>
        <source>结果与原图
MSE %1（%2、%3、%4）
PSNR %5 dB（%6、%7、%8）
SSIM %9（%10、%11、%12）</source>
        <translation>Result vs source
MSE %1 (%2, %3, %4)
PSNR %5 dB (%6, %7, %8)
SSIM %9 (%10, %11, %12)</translation>
    </message>
</context>
<context>
    <name>ConvolutionDialog</name>
    <message>
        <source>自定义卷积</source>
        <translation>Custom convolution</translation>
    </message>
    <message>
        <source>核大小：</source>
        <translation>Kernel size:</translation>
    </message>
    <message>
        <source>预设：</source>
        <translation>Preset:</translation>
    </message>
    <message>
        <source>（选择预设）</source>
        <translation>(choose a preset)</translation>
    </message>
    <message>
        <source>卷积核（第一行对准上方的行）</source>
        <translation>Kernel (its first row over the row above)</translation>
    </message>
    <message>
        <source>文本：</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>每行的数用空格分隔，行与行用“;”分隔，例如 1 2 1; 2 4 2; 1 2 1</source>
        <translation>Numbers separated by blanks, rows by “;”, e.g. 1 2 1; 2 4 2; 1 2 1</translation>
    </message>
    <message>
        <source>除数：</source>
        <translation>Divisor:</translation>
    </message>
    <message>
        <source>归一化</source>
        <translation>Sum as divisor</translation>
    </message>
    <message>
        <source>把除数设为核中各数之和（和为 0 时设为 1）</source>
        <translation>Sets the divisor to the sum of the kernel (1 when it sums to 0)</translation>
    </message>
    <message>
        <source>偏移：</source>
        <translation>Offset:</translation>
    </message>
    <message>
        <source>图像外的像素</source>
        <translation>Pixels outside the picture</translation>
    </message>
    <message>
        <source>补零</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>复制边缘</source>
        <translation>Replicate the edge</translation>
    </message>
    <message>
        <source>镜像</source>
        <translation>Mirror</translation>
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
    <name>ExplanationWindow</name>
    <message>
        <source>当前结果不是由撤销历史中保留的命令算出的（例如内置起始图像），没有计算过程可以显示。</source>
        <translation>The current result was computed by no command the undo history holds (the built-in start picture, for instance): there is nothing to explain.</translation>
    </message>
    <message>
        <source>%1 的结果没有计算过程说明。</source>
        <translation>The result of %1 has no explanation.</translation>
    </message>
    <message>
        <source>当前结果是空图像，没有像素可以说明。</source>
        <translation>The current result is an empty picture: there is no pixel to explain.</translation>
    </message>
    <message>
        <source>(%1, %2) 在当前结果（%3 × %4 像素）之外：请在结果上重新点击一个像素。</source>
        <translation>(%1, %2) lies outside the current result (%3 × %4 pixels): click a pixel of the result again.</translation>
    </message>
    <message>
        <source>%1 的结果按频谱项说明，而 (%2, %3) 在变换块（%4 × %5）之外。</source>
        <translation>The result of %1 is explained at a spectrum entry, and (%2, %3) lies outside the transform block (%4 × %5).</translation>
    </message>
    <message>
        <source>命令：%1</source>
        <translation>Command: %1</translation>
    </message>
    <message>
        <source>命令：—</source>
        <translation>Command: —</translation>
    </message>
    <message>
        <source>像素 —</source>
        <translation>Pixel —</translation>
    </message>
    <message>
        <source>频谱项 (%1, %2)</source>
        <translation>Spectrum entry (%1, %2)</translation>
    </message>
    <message>
        <source>像素 (%1, %2)</source>
        <translation>Pixel (%1, %2)</translation>
    </message>
    <message>
        <source>像素 (%1, %2)，灰度图像（三个通道相同）</source>
        <translation>Pixel (%1, %2), a gray picture (the three channels are equal)</translation>
    </message>
    <message>
        <source>公式：%1</source>
        <translation>Formula: %1</translation>
    </message>
    <message>
        <source>在对比视图的结果上点击一个像素，或按住 Ctrl 点击主窗口的下方框，这里就显示它的值是怎样算出的。</source>
        <translation>Click a pixel of the result in the compare view, or Ctrl+click the main window&apos;s lower box, and this window shows how its value was computed.</translation>
    </message>
    <message>
        <source>这一结果按保存的频谱项说明：点击的像素 (x, y) 即频谱项 u = x，v = y；下方框显示的是它的逆变换。</source>
        <translation>This result is explained at an entry of the kept spectrum: the clicked pixel (x, y) is entry u = x, v = y; the lower box shows its inverse transform.</translation>
    </message>
    <message>
        <source>下方框显示的是参数对话框的预览，它不是撤销历史中的一步：对话框关闭后这里再说明。</source>
        <translation>The lower box shows a parameter dialog&apos;s preview, which is no step of the undo history: the explanation comes back once the dialog is closed.</translation>
    </message>
    <message>
        <source>内存不足，无法说明这个值。</source>
        <translation>There is not enough memory to explain this value.</translation>
    </message>
    <message>
        <source>计算过程</source>
        <translation>How this pixel was computed</translation>
    </message>
    <message>
        <source>通道：</source>
        <translation>Channel:</translation>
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
        <source>复制为文本</source>
        <translation>Copy as text</translation>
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
    <message>
        <source>黄</source>
        <translation>yellow</translation>
    </message>
    <message>
        <source>青</source>
        <translation>cyan</translation>
    </message>
    <message>
        <source>%1圈 %2 = %3</source>
        <translation>%1 circle %2 = %3</translation>
    </message>
    <message>
        <source>D 自中心量起：</source>
        <translation>D from the centre: </translation>
    </message>
    <message>
        <source>D 自角点量起：</source>
        <translation>D from the corner: </translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>；蓝：D &lt; M/4，黄：M/4 ≤ D ≤ 3M/4，红：D &gt; 3M/4</source>
        <translation>; blue: D &lt; M/4, yellow: M/4 ≤ D ≤ 3M/4, red: D &gt; 3M/4</translation>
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
    <name>HistogramBars</name>
    <message>
        <source>值 %1：红 %2  绿 %3  蓝 %4</source>
        <translation>value %1: red %2  green %3  blue %4</translation>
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
        <source>正在缩小图像…</source>
        <translation>Reducing the picture…</translation>
    </message>
    <message>
        <source>打开图像</source>
        <translation>Open picture</translation>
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
        <translation>Shows the opened picture&apos;s histogram</translation>
    </message>
    <message>
        <source>显示上一次结果的直方图</source>
        <translation>Shows the last result&apos;s histogram</translation>
    </message>
    <message>
        <source>对比视图</source>
        <translation>Compare view</translation>
    </message>
    <message>
        <source>FFT 结果居中并按对数显示</source>
        <translation>FFT result centred and log-scaled</translation>
    </message>
    <message>
        <source>(%1, %2)  u = %3, v = %4</source>
        <translation>(%1, %2)  u = %3, v = %4</translation>
    </message>
    <message>
        <source>操作说明</source>
        <translation>Operation guide</translation>
    </message>
    <message>
        <source>请先关闭参数对话框。</source>
        <translation>Close the parameter dialog first.</translation>
    </message>
    <message>
        <source>无法写入内置起始图像的文件“%1”：%2</source>
        <translation>Cannot write the built-in start picture&apos;s file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>裁剪为原图</source>
        <translation>Crop to source</translation>
    </message>
    <message>
        <source>对比视图中所选的矩形成为新的原图</source>
        <translation>The rectangle selected in the compare view becomes the new source</translation>
    </message>
    <message>
        <source>滤波</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>自定义卷积…</source>
        <translation>Custom convolution…</translation>
    </message>
    <message>
        <source>内置图像</source>
        <translation>Built-in pictures</translation>
    </message>
    <message>
        <source>周期干扰演示图（陷波实验）</source>
        <translation>Demo picture with periodic interference (notch lab)</translation>
    </message>
    <message>
        <source>无法写入演示图像的文件“%1”：%2</source>
        <translation>Cannot write the demo picture&apos;s file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>MappingCurveView</name>
    <message>
        <source>实际映射 g = f(x)</source>
        <translation>Actual mapping g = f(x)</translation>
    </message>
    <message>
        <source>这组参数不改变图像</source>
        <translation>These parameters leave the picture unchanged</translation>
    </message>
    <message>
        <source>红色：显示时截断</source>
        <translation>Red: clipped when shown</translation>
    </message>
</context>
<context>
    <name>MaskEditorPanel</name>
    <message>
        <source>选择/移动</source>
        <translation>Select/move</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>环</source>
        <translation>Ring</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>Brush</translation>
    </message>
    <message>
        <source>去除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>掩模工具(&amp;T)</source>
        <translation>Mask &amp;tool</translation>
    </message>
    <message>
        <source>形状作用</source>
        <translation>The shape</translation>
    </message>
    <message>
        <source>半径（单击与画笔）</source>
        <translation>Radius (click and brush)</translation>
    </message>
    <message>
        <source>环宽</source>
        <translation>Ring width</translation>
    </message>
    <message>
        <source>柔和边缘阶数 n（0 为硬边）</source>
        <translation>Soft edge order n (0: hard)</translation>
    </message>
    <message>
        <source>对称</source>
        <translation>Symmetric</translation>
    </message>
    <message>
        <source>每个形状也作用于共轭对称项，逆变换保持为实数</source>
        <translation>Each shape also masks the conjugate partners, so the inverse stays real</translation>
    </message>
    <message>
        <source>形状（中心化坐标，u 向右，v 向下）</source>
        <translation>Shapes (centred coordinates, u to the right, v down)</translation>
    </message>
    <message>
        <source>所选形状的数值（回车确认）</source>
        <translation>The selected shape&apos;s numbers (Enter to confirm)</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全部清除</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>在居中显示的 FFT 频谱上拖动以绘制；“选择/移动”可选中并拖动形状</source>
        <translation>Drag on the centred FFT spectrum to draw; &quot;Select/move&quot; selects a shape and drags it</translation>
    </message>
    <message>
        <source>最多 %1 个形状</source>
        <translation>At most %1 shapes</translation>
    </message>
    <message>
        <source>请只写一个形状</source>
        <translation>Write one shape only</translation>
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
    <name>OperationGuideWindow</name>
    <message>
        <source>操作说明</source>
        <translation>Operation guide</translation>
    </message>
    <message>
        <source>在内置图片上运行</source>
        <translation>Run on the built-in picture</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>Formula</translation>
    </message>
    <message>
        <source>看什么</source>
        <translation>What to look for</translation>
    </message>
    <message>
        <source>运行按钮的脚本</source>
        <translation>What the run button runs</translation>
    </message>
    <message>
        <source>打开内置起始图像</source>
        <translation>open the built-in start picture</translation>
    </message>
    <message>
        <source>然后按下“%1”</source>
        <translation>then press &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ParameterDialog</name>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>ProfileWindow</name>
    <message>
        <source>结果图像</source>
        <translation>the result</translation>
    </message>
    <message>
        <source>原图</source>
        <translation>the source</translation>
    </message>
    <message>
        <source>线段没有长度。</source>
        <translation>The line has no length.</translation>
    </message>
    <message>
        <source>区域是空的。</source>
        <translation>The region is empty.</translation>
    </message>
    <message>
        <source>所选部分完全在图像之外。</source>
        <translation>The selection lies wholly outside the picture.</translation>
    </message>
    <message>
        <source>第 %1 个样本，(%2, %3)：红 %4，绿 %5，蓝 %6</source>
        <translation>Sample %1, (%2, %3): red %4, green %5, blue %6</translation>
    </message>
    <message>
        <source>剖面图</source>
        <translation>Line profile</translation>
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
        <source>%1上从 (%2, %3) 到 (%4, %5) 的线段</source>
        <translation>The line on %1 from (%2, %3) to (%4, %5)</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>（超出图像的部分已裁去，余下 %1 个样本）</source>
        <translation> (clipped to the picture: %1 samples left)</translation>
    </message>
    <message>
        <source>沿线段较长的轴每个像素取一个样本，取最近的像素（位置四舍五入，.5 远离零），含两端；横轴为样本序号。</source>
        <translation>One sample per pixel step along the line&apos;s longer axis, the nearest pixel (positions rounded, halves away from zero), both ends included; the horizontal axis is the sample&apos;s number.</translation>
    </message>
    <message>
        <source>复制为文本</source>
        <translation>Copy as text</translation>
    </message>
    <message>
        <source>保存为 CSV…</source>
        <translation>Save as CSV…</translation>
    </message>
    <message>
        <source>保存为 PNG…</source>
        <translation>Save as PNG…</translation>
    </message>
    <message>
        <source>保存剖面图</source>
        <translation>Save the line profile</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>无法保存“%1”。</source>
        <translation>Cannot save &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>RegionStatisticsWindow</name>
    <message>
        <source>保存区域统计</source>
        <translation>Save the region statistics</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>区域统计</source>
        <translation>Region statistics</translation>
    </message>
    <message>
        <source>像素数</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>标准差（总体）</source>
        <translation>Std. deviation (population)</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大值</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>中位数</source>
        <translation>Median</translation>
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
        <source>椭圆（中心落在内切椭圆中的像素）</source>
        <translation>ellipse (the pixels whose centres lie in the inscribed ellipse)</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>rectangle</translation>
    </message>
    <message>
        <source>%1上位于 (%2, %3) 的 %4 × %5 %6</source>
        <translation>The %4 × %5 %6 at (%2, %3) on %1</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>（超出图像的部分已裁去）</source>
        <translation> (clipped to the picture)</translation>
    </message>
    <message>
        <source>复制为文本</source>
        <translation>Copy as text</translation>
    </message>
    <message>
        <source>保存为 CSV…</source>
        <translation>Save as CSV…</translation>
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
