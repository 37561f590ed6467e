namespace engine { namespace headless {} }
