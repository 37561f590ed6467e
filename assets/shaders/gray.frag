// The picture in grey: its luminance times u_color_scale (0.5 dims it to half), plus u_color_lift
// (0 keeps it; more washes a dark picture out to a light grey instead of near black), alpha kept.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_color_scale;
uniform float u_color_lift;

void main() {
    vec4 color = v_fragmentColor * texture2D(u_texture, v_texCoord);
    float luminance = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(vec3(luminance * u_color_scale + u_color_lift), color.a);
}
