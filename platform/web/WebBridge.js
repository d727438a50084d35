// The page's side of the web backend (platform/web/WebBridge.h), linked as an
// emscripten JS library. Frames and captures go to the page over a
// BroadcastChannel named with the page's token: the render thread runs in a
// worker that never returns to its event loop, and a channel needs no
// handshake. Messages and the sound ring go to the page's main thread.
mergeInto(LibraryManager.library, {
  sorvanel_web_create_context__deps: ['$GL'],
  sorvanel_web_create_context: function (width, height, token) {
    if (typeof OffscreenCanvas == 'undefined') return 0;
    var canvas = new OffscreenCanvas(width, height);
    var attributes = {
      alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: false,
      preserveDrawingBuffer: false, powerPreference: 'high-performance', failIfMajorPerformanceCaveat: false,
    };
    var context = canvas.getContext('webgl2', attributes);
    if (!context) return 0;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.enableExtensionsByDefault = true;
    var handle = GL.registerContext(context, attributes);
    Module.sorvanelFrames = { canvas: canvas, channel: new BroadcastChannel('sorvanel-' + (token >>> 0)), handle: handle };
    return handle;
  },

  sorvanel_web_destroy_context__deps: ['$GL'],
  sorvanel_web_destroy_context: function (handle) {
    var frames = Module.sorvanelFrames;
    if (frames) {
      frames.channel.postMessage({ ended: true });
      frames.channel.close();
    }
    Module.sorvanelFrames = null;
    GL.deleteContext(handle);
  },

  sorvanel_web_present: function (frame) {
    var frames = Module.sorvanelFrames;
    frames.channel.postMessage({ bitmap: frames.canvas.transferToImageBitmap(), frame: frame });
  },

  sorvanel_web_resize_canvas: function (width, height) {
    var frames = Module.sorvanelFrames;
    frames.canvas.width = width;
    frames.canvas.height = height;
  },

  sorvanel_web_post_capture: function (frame, rgba, width, height) {
    var pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    Module.sorvanelFrames.channel.postMessage({ capture: { frame: frame, width: width, height: height, pixels: pixels } });
  },

  sorvanel_web_message__proxy: 'sync',
  sorvanel_web_message: function (caption, text) {
    if (Module.sorvanelPage) Module.sorvanelPage.showMessage(UTF8ToString(caption), UTF8ToString(text));
  },

  sorvanel_web_attach_audio__proxy: 'sync',
  sorvanel_web_attach_audio: function (ring, frames, indices) {
    if (Module.sorvanelPage) Module.sorvanelPage.attachAudio(wasmMemory.buffer, ring, frames, indices);
  },

  sorvanel_web_detach_audio__proxy: 'sync',
  sorvanel_web_detach_audio: function () {
    if (Module.sorvanelPage) Module.sorvanelPage.detachAudio();
  },
});
